#include "model/Component.h"

#include <algorithm>
#include <array>
#include <limits>
#include <queue>
#include <vector>

namespace tovalen {

namespace {

// The test for stored runs and for requested ranges alike; written so that no
// sum can overflow, whatever the stored numbers.
bool liesWithin(qint64 location, qint64 length, qint64 textLength)
{
    return location >= 0 && length > 0 && location <= textLength && textLength - location >= length;
}

bool splitsSurrogatePair(const QString& text, qint64 position)
{
    return position > 0 && position < text.size() && text.at(position - 1).isHighSurrogate() &&
           text.at(position).isLowSurrogate();
}

// A reader that takes a run's text on its own must never hold half a character:
// a lone surrogate is written out as a replacement character.
qint64 boundaryAfterCharacter(const QString& text, qint64 position)
{
    return splitsSurrogatePair(text, position) ? position + 1 : position;
}

qint64 boundaryBeforeCharacter(const QString& text, qint64 position)
{
    return splitsSurrogatePair(text, position) ? position - 1 : position;
}

// The end of a range whose location and length may be any numbers.
qint64 saturatedEnd(qint64 location, qint64 length)
{
    constexpr qint64 largest = std::numeric_limits<qint64>::max();
    if (location > 0 && length > largest - location)
        return largest;
    return location + length;
}

struct RunEdge
{
    qint64 position;
    qsizetype run;
    bool opens;
};

// Calls visit(start, end, style) for each segment of the partition, in order.
// Sweeps the boundaries once, keeping the runs that cover the current position in
// a heap ordered by stored position, so the latest stored run is always on top.
// Runs that have ended are only marked and popped when they reach the top.
template <typename Visit> void forEachSegment(const QString& text, const TextRuns& stored, Visit&& visit)
{
    const qint64 textLength = text.size();
    if (textLength == 0)
        return;
    std::vector<RunEdge> edges;
    edges.reserve(size_t(stored.size()) * 2);
    for (qsizetype i = 0; i < stored.size(); ++i) {
        if (!liesWithin(stored[i].location, stored[i].length, textLength))
            continue;
        edges.push_back({stored[i].location, i, true});
        edges.push_back({stored[i].location + stored[i].length, i, false});
    }
    std::sort(edges.begin(), edges.end(),
              [](const RunEdge& a, const RunEdge& b) { return a.position < b.position; });
    // Moving a position past a surrogate pair keeps the order, so the boundaries
    // come out sorted from the sorted edges.
    std::vector<qint64> boundaries;
    boundaries.reserve(edges.size() + 2);
    boundaries.push_back(0);
    for (const RunEdge& edge : edges)
        boundaries.push_back(boundaryAfterCharacter(text, edge.position));
    boundaries.push_back(textLength);
    boundaries.erase(std::unique(boundaries.begin(), boundaries.end()), boundaries.end());

    const TextStyle unstyled;
    std::priority_queue<qsizetype> covering;
    std::vector<bool> ended(size_t(stored.size()), false);
    size_t nextEdge = 0;
    for (size_t b = 0; b + 1 < boundaries.size(); ++b) {
        const qint64 start = boundaries[b];
        for (; nextEdge < edges.size() && edges[nextEdge].position <= start; ++nextEdge) {
            if (edges[nextEdge].opens)
                covering.push(edges[nextEdge].run);
            else
                ended[size_t(edges[nextEdge].run)] = true;
        }
        while (!covering.empty() && ended[size_t(covering.top())])
            covering.pop();
        visit(start, boundaries[b + 1], covering.empty() ? unstyled : stored[covering.top()].style);
    }
}

bool countsAsOn(const TextStyle& style, std::optional<bool> TextStyle::*attribute, ComponentKind kind)
{
    if (const std::optional<bool>& value = style.*attribute)
        return *value;
    if (attribute == &TextStyle::bold)
        return kind == ComponentKind::Heading;
    if (attribute == &TextStyle::underline)
        return style.targetPageID.has_value() || (style.link && !style.link->isEmpty());
    return false;
}

} // namespace

TextRuns Component::styledRuns() const
{
    TextRuns result;
    result.reserve(textRuns ? textRuns->size() * 2 + 1 : 1);
    forEachSegment(content, textRuns.value_or(TextRuns()),
                   [&result](qint64 start, qint64 end, const TextStyle& style) {
                       result.append(TextRun{start, end - start, style});
                   });
    return result;
}

void Component::formatText(TextRange range, const std::function<void(TextStyle&)>& change)
{
    if (!liesWithin(range.location, range.length, content.size()))
        return;
    const qint64 start = boundaryBeforeCharacter(content, range.location);
    const qint64 end = boundaryAfterCharacter(content, range.location + range.length);
    const TextRuns stored = textRuns.value_or(TextRuns());
    TextRuns pieces;
    // The range cuts at most two segments, so at most two pieces more than segments.
    pieces.reserve(stored.size() * 2 + 3);
    forEachSegment(content, stored,
                   [&](qint64 segmentStart, qint64 segmentEnd, const TextStyle& segmentStyle) {
                       std::array<qint64, 4> cuts = {segmentStart, segmentEnd,
                                                     std::clamp(start, segmentStart, segmentEnd),
                                                     std::clamp(end, segmentStart, segmentEnd)};
                       std::sort(cuts.begin(), cuts.end());
                       const auto last = std::unique(cuts.begin(), cuts.end());
                       for (auto cut = cuts.begin(); cut + 1 != last; ++cut) {
                           TextStyle style = segmentStyle;
                           if (*cut >= start && *(cut + 1) <= end)
                               change(style);
                           if (!style.isEmpty())
                               pieces.append(TextRun{*cut, *(cut + 1) - *cut, std::move(style)});
                       }
                   });
    textRuns = std::move(pieces);
}

void Component::toggleTextStyle(std::optional<bool> TextStyle::*attribute, TextRange range)
{
    if (range.length < 1)
        return;
    const qint64 end = saturatedEnd(range.location, range.length);
    bool touched = false;
    bool allOn = true;
    forEachSegment(content, textRuns.value_or(TextRuns()),
                   [&](qint64 segmentStart, qint64 segmentEnd, const TextStyle& style) {
                       if (std::min(end, segmentEnd) - std::max(range.location, segmentStart) < 1)
                           return;
                       touched = true;
                       allOn = allOn && countsAsOn(style, attribute, kind);
                   });
    if (!touched)
        return;
    const bool value = !allOn;
    formatText(range, [attribute, value](TextStyle& style) { style.*attribute = value; });
}

} // namespace tovalen
