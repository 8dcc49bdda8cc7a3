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

// Sweeps the boundaries once, keeping the runs that cover the current position in
// a heap ordered by stored position, so the latest stored run is always on top.
// Runs that have ended are only marked and popped when they reach the top.
TextRuns partition(const QString& text, const TextRuns& stored)
{
    const qint64 textLength = text.size();
    std::vector<qsizetype> valid;
    for (qsizetype i = 0; i < stored.size(); ++i)
        if (liesWithin(stored[i].location, stored[i].length, textLength))
            valid.push_back(i);

    std::vector<RunEdge> edges;
    std::vector<qint64> boundaries = {0, textLength};
    edges.reserve(valid.size() * 2);
    boundaries.reserve(valid.size() * 2 + 2);
    for (qsizetype i : valid) {
        const qint64 end = stored[i].location + stored[i].length;
        edges.push_back({stored[i].location, i, true});
        edges.push_back({end, i, false});
        boundaries.push_back(boundaryAfterCharacter(text, stored[i].location));
        boundaries.push_back(boundaryAfterCharacter(text, end));
    }
    std::sort(edges.begin(), edges.end(),
              [](const RunEdge& a, const RunEdge& b) { return a.position < b.position; });
    std::sort(boundaries.begin(), boundaries.end());
    boundaries.erase(std::unique(boundaries.begin(), boundaries.end()), boundaries.end());

    std::priority_queue<qsizetype> covering;
    std::vector<bool> ended(size_t(stored.size()), false);
    size_t nextEdge = 0;
    TextRuns result;
    result.reserve(qsizetype(boundaries.size()) - 1);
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
        TextRun run{start, boundaries[b + 1] - start, TextStyle()};
        if (!covering.empty())
            run.style = stored[covering.top()].style;
        result.append(run);
    }
    return result;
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
    if (content.isEmpty())
        return {};
    return partition(content, textRuns.value_or(TextRuns()));
}

void Component::formatText(TextRange range, const std::function<void(TextStyle&)>& change)
{
    if (!liesWithin(range.location, range.length, content.size()))
        return;
    const qint64 start = boundaryBeforeCharacter(content, range.location);
    const qint64 end = boundaryAfterCharacter(content, range.location + range.length);
    TextRuns pieces;
    for (const TextRun& run : styledRuns()) {
        const qint64 runStart = run.location;
        const qint64 runEnd = run.location + run.length;
        std::array<qint64, 4> cuts = {runStart, runEnd, std::clamp(start, runStart, runEnd),
                                      std::clamp(end, runStart, runEnd)};
        std::sort(cuts.begin(), cuts.end());
        const auto last = std::unique(cuts.begin(), cuts.end());
        for (auto cut = cuts.begin(); cut + 1 != last; ++cut) {
            TextStyle style = run.style;
            if (*cut >= start && *(cut + 1) <= end)
                change(style);
            if (!style.isEmpty())
                pieces.append(TextRun{*cut, *(cut + 1) - *cut, style});
        }
    }
    textRuns = pieces;
}

void Component::toggleTextStyle(std::optional<bool> TextStyle::*attribute, TextRange range)
{
    if (range.length < 1)
        return;
    const qint64 end = saturatedEnd(range.location, range.length);
    bool touched = false;
    bool allOn = true;
    for (const TextRun& run : styledRuns()) {
        const qint64 overlap =
            std::min(end, run.location + run.length) - std::max(range.location, run.location);
        if (overlap < 1)
            continue;
        touched = true;
        allOn = allOn && countsAsOn(run.style, attribute, kind);
    }
    if (!touched)
        return;
    const bool value = !allOn;
    formatText(range, [attribute, value](TextStyle& style) { style.*attribute = value; });
}

} // namespace tovalen
