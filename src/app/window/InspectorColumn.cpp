#include "window/InspectorColumn.h"

#include <QApplication>
#include <QEvent>
#include <QVBoxLayout>

namespace tovalen {

InspectorColumn::InspectorColumn(std::function<void()> endCanvasTextEditing, QWidget* parent)
    : QWidget(parent), m_endCanvasTextEditing(std::move(endCanvasTextEditing))
{
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    // Only fills the column while there is no inspector.
    m_layout->addStretch(0);
    // Seen at the application, so presses on controls made later count too; the
    // control still gets its press.
    qApp->installEventFilter(this);
}

void InspectorColumn::setInspector(QWidget* inspector)
{
    delete m_inspector;
    m_inspector = inspector;
    if (!inspector)
        return;
    m_layout->insertWidget(0, inspector, 1);
}

bool InspectorColumn::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress && m_endCanvasTextEditing && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        if (widget == this || isAncestorOf(widget))
            m_endCanvasTextEditing();
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tovalen
