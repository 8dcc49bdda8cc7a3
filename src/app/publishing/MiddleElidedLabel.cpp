/*
 * Keeps the whole text apart from the shown one, and cuts the shown one afresh from it whenever
 * the text or the width changes.
 */
#include "publishing/MiddleElidedLabel.h"

#include "widgets/LiteralText.h"

#include <QFontMetrics>
#include <QResizeEvent>

namespace tovalen {

MiddleElidedLabel::MiddleElidedLabel(QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

void MiddleElidedLabel::setFullText(const QString& text)
{
    if (text == m_fullText && !text.isEmpty())
        return;
    m_fullText = text;
    elide();
}

QSize MiddleElidedLabel::sizeHint() const
{
    // With the Ignored horizontal policy, a width of 0 leaves the width to the layout alone, so a
    // long text asks for no room.
    return {0, QLabel::sizeHint().height()};
}

QSize MiddleElidedLabel::minimumSizeHint() const
{
    return {0, QLabel::minimumSizeHint().height()};
}

void MiddleElidedLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    elide();
}

void MiddleElidedLabel::elide()
{
    const int room = contentsRect().width();
    const QString shown = fontMetrics().elidedText(m_fullText, Qt::ElideMiddle, std::max(room, 0));
    // Setting an unchanged text again would only ask for another layout pass.
    if (shown != text())
        setText(shown);
    setToolTip(shown == m_fullText ? QString() : LiteralText::toolTip(m_fullText));
}

} // namespace tovalen
