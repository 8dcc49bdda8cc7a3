#pragma once

#include <QColor>
#include <QList>
#include <QString>

namespace tovalen {

enum class SourceLanguage
{
    HTML,
    CSS
};

struct ColouredRange
{
    qsizetype start = 0;
    qsizetype length = 0;
    QColor colour;

    bool operator==(const ColouredRange&) const = default;
};

// The colour rules of the source pane, in the order they apply: a later rule's
// colour wins where matches overlap, so callers apply the ranges in list order.
QList<ColouredRange> sourceColouring(const QString& source, SourceLanguage language);

// The three rule colours: tags and selectors, names, values.
QColor sourceTagColour();
QColor sourceNameColour();
QColor sourceValueColour();

} // namespace tovalen
