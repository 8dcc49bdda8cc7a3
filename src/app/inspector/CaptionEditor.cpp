/*
 * Keeps the field's fixed height in step with its laid-out lines, recounting after content changes
 * and resizes.
 */
#include "inspector/CaptionEditor.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <algorithm>

namespace tovalen {

namespace {

constexpr int captionFewestLines = 2;
constexpr int captionMostLines = 6;

} // namespace

CaptionEditor::CaptionEditor(EditorState& state, const QString& label, Write write, QWidget* parent)
    : InspectorMultilineEditor(state, label, std::move(write), parent)
{
    connect(document(), &QTextDocument::contentsChanged, this, &CaptionEditor::fitHeight);
    fitHeight();
}

int CaptionEditor::shownLines() const
{
    int lines = 0;
    // A paragraph may wrap into several lines. One without a layout or without lines yet counts as
    // 1, so an empty document still gets the minimum of 2.
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        lines += std::max(1, block.layout() ? block.layout()->lineCount() : 1);
    return std::clamp(lines, captionFewestLines, captionMostLines);
}

void CaptionEditor::resizeEvent(QResizeEvent* event)
{
    InspectorMultilineEditor::resizeEvent(event);
    fitHeight();
}

void CaptionEditor::fitHeight()
{
    const int lineHeight = fontMetrics().lineSpacing();
    const QMargins margins = contentsMargins();
    const int height =
        shownLines() * lineHeight + int(2 * document()->documentMargin()) + margins.top() + margins.bottom();
    // A new height brings another resize event and so another call; this comparison ends the cycle
    // once the height fits.
    if (height != this->height())
        setFixedHeight(height);
}

} // namespace tovalen
