/*
 * Pairs a checkbox that has no text of its own with a word-wrapping label, and uses an event
 * filter on the label to pass left clicks to the box.
 */
#include "inspector/WrappingCheckBox.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

namespace tovalen {

WrappingCheckBox::WrappingCheckBox(const QString& title, QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_box = new QCheckBox;
    m_box->setAccessibleName(title);
    layout->addWidget(m_box, 0, Qt::AlignTop);
    m_title = new QLabel(title);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setWordWrap(true);
    m_title->installEventFilter(this);
    layout->addWidget(m_title, 1);
}

bool WrappingCheckBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_title && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && m_box->isEnabled()) {
        // click() acts like a real press, so the box emits its usual signals. A disabled box never
        // gets here.
        m_box->click();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tovalen
