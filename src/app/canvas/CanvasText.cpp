/*
 * Holds text in a QTextDocument and draws it without any editing. Either setter replaces the whole
 * content; the width then decides the wrapping and with it the height, and painting draws that
 * same layout. Plain text gets its paragraph format here, while a component's text is filled in by
 * StyledTextBridge.
 */
#include "canvas/CanvasText.h"

#include "widgets/ModelColor.h"
#include "canvas/CanvasFont.h"
#include "canvas/CanvasLineBox.h"
#include "canvas/StyledTextBridge.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>

namespace tovalen {

namespace {

// The rendered site's line-height, a multiple of the font size.
constexpr qreal browserLineHeight = 1.6;
constexpr double pointsPerPixelOfText = 72.0 / 96.0;

} // namespace

CanvasText::CanvasText()
{
    m_document.setDocumentMargin(0);
    m_document.setUndoRedoEnabled(false);
}

Qt::Alignment CanvasText::alignmentOf(const QString& alignment)
{
    if (alignment == u"center")
        return Qt::AlignHCenter;
    if (alignment == u"right")
        return Qt::AlignRight;
    // Any other word, the empty one included, falls back to left.
    return Qt::AlignLeft;
}

void CanvasText::setPlainText(const QString& text, const QFont& font, const QColor& color,
                              const QString& alignment)
{
    m_document.clear();
    m_document.setDefaultFont(font);
    QTextCursor cursor(&m_document);
    QTextCharFormat format;
    format.setFont(font);
    format.setForeground(color);
    cursor.insertText(text, format);
    // Comes last because it formats the paragraphs already present, and line breaks in the text
    // make several.
    applyBlockFormat(alignment, font);
}

void CanvasText::setComponentText(const Component& component, const StyledTextLook& look)
{
    m_document.clear();
    m_document.setDefaultFont(CanvasFont::make(
        look.family, component.displayedTextSize(look.baseSize, look.viewport, look.desktop)));
    StyledTextBridge::fill(m_document, component, look);
}

void CanvasText::applyBlockFormat(const QString& alignment, const QFont& font)
{
    QTextBlockFormat block;
    block.setAlignment(alignmentOf(alignment));
    // Qt's proportional height multiplies the face's own line height; the browser's the font size.
    const double pixels = font.pointSizeF() / pointsPerPixelOfText;
    // The font must be sized in points, as pointSizeF is -1 otherwise. 12 points make 16 pixels,
    // so each line is 25.6 high.
    block.setLineHeight(pixels * browserLineHeight, QTextBlockFormat::FixedHeight);
    QTextCursor all(&m_document);
    all.select(QTextCursor::Document);
    all.mergeBlockFormat(block);
}

void CanvasText::setWidth(double width)
{
    // Qt takes a width of -1 as no wrapping at all, so zero and negative widths become 1.
    m_document.setTextWidth(std::max(width, 1.0));
}

double CanvasText::height() const
{
    return m_document.size().height();
}

double CanvasText::idealWidth() const
{
    return m_document.idealWidth();
}

void CanvasText::paint(QPainter& painter, const QPointF& topLeft) const
{
    painter.save();
    painter.translate(topLeft + QPointF(0, CanvasLineBox::glyphShift(m_document)));
    QAbstractTextDocumentLayout::PaintContext context;
    // Text without a colour of its own is drawn black, whatever the application's palette.
    context.palette.setColor(QPalette::Text, Qt::black);
    m_document.documentLayout()->draw(&painter, context);
    painter.restore();
}

} // namespace tovalen
