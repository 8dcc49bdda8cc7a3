/*
 * Finds coloured ranges by running a short list of regular expressions over the whole source, one
 * rule after the other. Ranges are therefore grouped by rule, not sorted by position, and may
 * overlap.
 */
#include "preview/SourceColouring.h"

#include <QRegularExpression>

namespace tovalen {

namespace {

struct Rule
{
    QString pattern;
    QColor colour;
};

// The order matters, as the wide rule comes first and the narrower ones paint over it. For <a
// href="x"> the tag rule gives start 0, length 12, the name rule 3 and 4, and the value rule 8 and
// 3, quotes included.
QList<Rule> rulesFor(SourceLanguage language)
{
    if (language == SourceLanguage::HTML)
        return {{QStringLiteral("</?[a-zA-Z][^>]*>|<!doctype[^>]*>"), sourceTagColour()},
                {QStringLiteral("[a-zA-Z-]+(?==)"), sourceNameColour()},
                {QStringLiteral("\"[^\"]*\""), sourceValueColour()}};
    return {{QStringLiteral("[^{}]+(?=\\{)"), sourceTagColour()},
            {QStringLiteral("[a-zA-Z-]+\\s*(?=:)"), sourceNameColour()},
            {QStringLiteral("#[0-9a-fA-F]{3,8}\\b|\\b\\d+(?:px|vh|vw|%)?"), sourceValueColour()}};
}

} // namespace

QColor sourceTagColour()
{
    return QColor(0, 122, 255);
}

QColor sourceNameColour()
{
    return QColor(175, 82, 222);
}

QColor sourceValueColour()
{
    return QColor(162, 132, 94);
}

QList<ColouredRange> sourceColouring(const QString& source, SourceLanguage language)
{
    QList<ColouredRange> ranges;
    for (const Rule& rule : rulesFor(language)) {
        // Unicode classes, so \d and \s mean what they mean in the other tools users know.
        const QRegularExpression expression(rule.pattern, QRegularExpression::UseUnicodePropertiesOption);
        if (!expression.isValid())
            continue;
        auto matches = expression.globalMatch(source);
        while (matches.hasNext()) {
            const QRegularExpressionMatch match = matches.next();
            if (match.capturedLength() > 0)
                ranges.append({match.capturedStart(), match.capturedLength(), rule.colour});
        }
    }
    return ranges;
}

} // namespace tovalen
