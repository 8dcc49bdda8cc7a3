/*
 * Writes identifiers as text and reads them back, checking the character at each position before
 * QUuid parses the whole.
 */
#include "common/UuidText.h"

namespace tovalen {

namespace {

bool isHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

bool isHyphenPosition(qsizetype index)
{
    // The groups have 8, 4, 4, 4 and 12 digits, so the second hyphen is at 8 + 1 + 4 = 13.
    return index == 8 || index == 13 || index == 18 || index == 23;
}

} // namespace

QString uuidText(const QUuid& uuid)
{
    return uuid.toString(QUuid::WithoutBraces).toUpper();
}

std::optional<QUuid> uuidFromText(QStringView text)
{
    if (text.size() != 36)
        return std::nullopt;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool valid = isHyphenPosition(i) ? text[i] == u'-' : isHexDigit(text[i]);
        if (!valid)
            return std::nullopt;
    }
    return QUuid::fromString(text);
}

} // namespace tovalen
