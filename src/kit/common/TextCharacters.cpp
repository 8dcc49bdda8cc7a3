/*
 * Judges text by whole Unicode scalars, so a character stored as two UTF-16 units gets its own
 * category. Both tests hand a predicate to one scanning loop that stops at the first match, while
 * trimming walks inwards from both ends.
 */
#include "common/TextCharacters.h"

#include <QChar>

namespace tovalen {

namespace {

bool isControl(char32_t scalar)
{
    const QChar::Category category = QChar::category(scalar);
    return category == QChar::Other_Control || category == QChar::Other_Format;
}

bool isWhiteSpace(char32_t scalar)
{
    const QChar::Category category = QChar::category(scalar);
    // Tab, line breaks and U+0085 have category Cc, not a separator category, so they are listed
    // by number.
    return category == QChar::Separator_Space || category == QChar::Separator_Line ||
           category == QChar::Separator_Paragraph || (scalar >= 0x09 && scalar <= 0x0D) || scalar == 0x85;
}

template <typename Predicate> bool anyScalar(QStringView text, Predicate predicate)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t scalar = text[i].unicode();
        // A valid pair is joined and skipped as one: DB40 DC01 is tested as U+E0001, a format
        // character. An unpaired surrogate is tested as it stands and matches neither predicate.
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            scalar = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        if (predicate(scalar))
            return true;
    }
    return false;
}

} // namespace

bool hasControlCharacter(QStringView text)
{
    return anyScalar(text, isControl);
}

bool hasWhiteSpaceOrControlCharacter(QStringView text)
{
    return anyScalar(text, [](char32_t scalar) { return isWhiteSpace(scalar) || isControl(scalar); });
}

QString trimmedWhiteSpace(QStringView text)
{
    // Every character of the trimmed set lies in the Basic Multilingual Plane, so
    // looking at single UTF-16 units is enough.
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isWhiteSpace(text[begin].unicode()))
        ++begin;
    while (end > begin && isWhiteSpace(text[end - 1].unicode()))
        --end;
    return text.sliced(begin, end - begin).toString();
}

} // namespace tovalen
