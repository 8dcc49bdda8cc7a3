#include "inspector/ColorChoices.h"

#include <QRegularExpression>
#include <QSet>

namespace tovalen::ColorChoices {

namespace {

bool isSixDigitColor(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^#[0-9A-F]{6}$"));
    return pattern.match(text).hasMatch();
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
    QSet<QString> seen;
    const auto consider = [&](const QString& color) {
        if (isSixDigitColor(color) && !seen.contains(color)) {
            seen.insert(color);
            colors.append(color);
        }
    };
    for (const QString& saved : savedColors)
        consider(saved.toUpper());
    for (const QString& color : palette)
        consider(color);
    return colors;
}

std::optional<QString> validatedColor(const QString& draft)
{
    QString color = draft.trimmed().toUpper();
    if (!color.startsWith(QLatin1Char('#')))
        color.prepend(QLatin1Char('#'));
    if (!isSixDigitColor(color))
        return std::nullopt;
    return color;
}

QString invalidColorMessage()
{
    return QStringLiteral("Use six hex digits, for example #2563EB.");
}

} // namespace tovalen::ColorChoices
