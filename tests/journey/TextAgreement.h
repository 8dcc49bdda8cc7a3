/*
 * Checks that the text item on the canvas agrees with its model component, in characters and in
 * bold. Both sides are reduced to a plain string and a list of bold stretches, so a different
 * split into runs or fragments does not count as a difference.
 */
#pragma once

#include "canvas/CanvasTextItem.h"
#include "model/Component.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <gtest/gtest.h>

namespace tovalen::test {

// Bold stretches as location and length, adjacent ones joined.
using BoldRanges = QList<QPair<qint64, qint64>>;

inline void addBold(BoldRanges& ranges, qint64 location, qint64 length)
{
    // Only the last range is compared, so callers add in rising order. After (0, 3), a stretch at
    // 3 of length 2 gives (0, 5), while one at 4 starts a new range.
    if (!ranges.isEmpty() && ranges.last().first + ranges.last().second == location)
        ranges.last().second += length;
    else
        ranges.append({location, length});
}

inline BoldRanges boldInModel(const Component& component)
{
    BoldRanges ranges;
    // A component without runs counts as having none, and a run without a bold setting as not
    // bold.
    for (const TextRun& run : component.textRuns.value_or(TextRuns()))
        if (run.style.bold.value_or(false))
            addBold(ranges, run.location, run.length);
    return ranges;
}

inline BoldRanges boldOnCanvas(const QTextDocument& document)
{
    BoldRanges ranges;
    // Positions count from the start of the document and a paragraph break takes one, so bold
    // lines "ab" and "cd" give (0, 2) and (3, 2), not one range.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().fontWeight() >= QFont::Bold)
                addBold(ranges, it.fragment().position(), it.fragment().length());
    return ranges;
}

// The text and the bold stretches that the canvas shows are those of the model.
inline void expectCanvasShowsModel(const CanvasTextItem* item, const Component* component,
                                   const QString& when)
{
    // These return from this function only; the caller carries on after a null.
    ASSERT_NE(item, nullptr) << when.toStdString();
    ASSERT_NE(component, nullptr) << when.toStdString();
    QString shown = item->document()->toRawText();
    // The raw text marks paragraph breaks with U+2029, where the model has a newline.
    shown.replace(QChar::ParagraphSeparator, u'\n');
    EXPECT_EQ(shown, component->content) << when.toStdString();
    EXPECT_EQ(boldOnCanvas(*item->document()), boldInModel(*component)) << when.toStdString();
}

} // namespace tovalen::test
