#pragma once

#include "canvas/StyledTextBridge.h"

#include <QAbstractTextDocumentLayout>
#include <QList>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

namespace tovalen::test {

// Where each line a text document shows starts, in content offsets: the same for a
// paragraph held whole and held in pieces.
inline QList<qint64> shownLineStarts(const QTextDocument& document)
{
    document.documentLayout()->documentSize();
    QList<qint64> starts;
    qint64 offset = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block != document.begin())
            offset += StyledTextBridge::continuesParagraph(block) ? 0 : 1;
        for (int index = 0; index < block.layout()->lineCount(); ++index)
            starts.append(offset + block.layout()->lineAt(index).textStart());
        offset += block.length() - 1;
    }
    return starts;
}

// The lines of `component` held as whole paragraphs, laid out as `like` is.
inline QList<qint64> wholeParagraphLineStarts(const QTextDocument& like, const Component& component,
                                              const StyledTextLook& look)
{
    QTextDocument whole;
    whole.setUndoRedoEnabled(false);
    whole.setDocumentMargin(like.documentMargin());
    whole.setDefaultFont(like.defaultFont());
    whole.setDefaultTextOption(like.defaultTextOption());
    StyledTextBridge::fill(whole, component, look);
    whole.setTextWidth(like.textWidth());
    return shownLineStarts(whole);
}

} // namespace tovalen::test
