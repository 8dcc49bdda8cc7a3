#include "widgets/ModelColor.h"

#include <algorithm>

namespace tovalen {

QColor ModelColor::fromHex(const QString& text)
{
    constexpr quint64 white = 0xFFFFFF;
    const QStringView digits = QStringView(text).mid(1);
    quint64 value = white;
    if (!digits.isEmpty()) {
        bool ok = false;
        const quint64 parsed = digits.toULongLong(&ok, 16);
        // toULongLong also takes a sign, spaces and "0x"; the colour text may hold digits only.
        const bool onlyDigits = std::all_of(digits.begin(), digits.end(), [](QChar character) {
            return character.isDigit() || (character.toLower() >= u'a' && character.toLower() <= u'f');
        });
        if (ok && onlyDigits)
            value = parsed;
    }
    return QColor(int((value >> 16) & 0xFF), int((value >> 8) & 0xFF), int(value & 0xFF));
}

} // namespace tovalen
