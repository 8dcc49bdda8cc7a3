/*
 * Shows one inspector at a time and runs a callback when the mouse is pressed in it. The column is
 * the event filter for itself, the inspector and the widgets inside; eventFilter() also adds
 * itself to widgets that join a watched one later.
 */
#include "editor/InspectorColumn.h"

#include <QChildEvent>
#include <QEvent>
#include <QVBoxLayout>

namespace tovalen {

InspectorColumn::InspectorColumn(std::function<void()> endCanvasTextEditing, QWidget* parent)
    : QWidget(parent), m_endCanvasTextEditing(std::move(endCanvasTextEditing))
{
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->addStretch(1);
    installEventFilter(this);
}

void InspectorColumn::setInspector(QWidget* inspector)
{
    // The column owns its inspector, so a caller must not use the old one after this. Null just
    // empties the column.
    delete m_inspector;
    m_inspector = inspector;
    if (!inspector)
        return;
    m_layout->insertWidget(0, inspector, 1);
    // Clicks on any control inside end text editing too; the control still gets them.
    inspector->installEventFilter(this);
    for (QWidget* child : inspector->findChildren<QWidget*>())
        child->installEventFilter(this);
}

bool InspectorColumn::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress && m_endCanvasTextEditing)
        m_endCanvasTextEditing();
    else if (event->type() == QEvent::ChildAdded)
        if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child()))
            child->installEventFilter(this);
    return QObject::eventFilter(watched, event);
}

} // namespace tovalen
