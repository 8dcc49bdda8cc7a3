/*
 * Decides which colour texts are valid and builds the list of colours to offer. The list and the
 * check of typed text share one strict parser that refuses lower-case digits, so text from outside
 * the palette is upper-cased before it gets there.
 */
#include "inspector/ColorChoices.h"

#include <QSet>

namespace tovalen::ColorChoices {

namespace {

// The colour of "#" and six upper-case hexadecimal digits, nothing else.
std::optional<quint32> sixDigitColorValue(const QString& text)
{
    if (text.size() != 7 || text.front() != u'#')
        return std::nullopt;
    quint32 value = 0;
    // Each digit multiplies the value by 16 and adds its own: "#0F766E" runs through 0, 15, 247,
    // 3958 and 63334 to 1013358. Six digits need 24 bits, so the value cannot overflow.
    for (qsizetype i = 1; i < 7; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c >= u'0' && c <= u'9')
            value = value * 16 + (c - u'0');
        else if (c >= u'A' && c <= u'F')
            value = value * 16 + (c - u'A' + 10);
        else
            return std::nullopt;
    }
    return value;
}

} // namespace

const QStringList& builtInPalette()
{
    static const QStringList palette = {
        QStringLiteral("#FFFFFF"), QStringLiteral("#F4F5F7"), QStringLiteral("#243042"),
        QStringLiteral("#000000"), QStringLiteral("#2563EB"), QStringLiteral("#0F766E"),
        QStringLiteral("#16A34A"), QStringLiteral("#F59E0B"), QStringLiteral("#DC2626"),
        QStringLiteral("#9333EA"), QStringLiteral("#FCE7F3"), QStringLiteral("#FEF3C7")};
    return palette;
}

QStringList availableColors(const QStringList& savedColors, const QStringList& palette)
{
    QStringList colors;
    // Equal texts are equal colours, so the 24-bit values tell repeats apart cheaply.
    QSet<quint32> seen;
    seen.reserve(savedColors.size() + palette.size());
    const auto consider = [&](const QString& color) {
        const std::optional<quint32> value = sixDigitColorValue(color);
        if (value && !seen.contains(*value)) {
            seen.insert(*value);
            colors.append(color);
        }
    };
    // Saved colours go first, so a palette colour that is also saved keeps its saved place and is
    // skipped later.
    for (const QString& saved : savedColors)
        consider(saved.toUpper());
    for (const QString& color : palette)
        consider(color);
    return colors;
}

std::optional<QString> validatedColor(const QString& draft)
{
    // A draft of " 2563eb " becomes "#2563EB", while "fff" becomes "#FFF", fails the length check
    // and gives none.
    QString color = draft.trimmed().toUpper();
    if (!color.startsWith(QLatin1Char('#')))
        color.prepend(QLatin1Char('#'));
    if (!sixDigitColorValue(color))
        return std::nullopt;
    return color;
}

QString invalidColorMessage()
{
    return QStringLiteral("Use six hex digits, for example #2563EB.");
}

} // namespace tovalen::ColorChoices
