#include "widgets/PickerListClickThrough.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QMouseEvent>
#include <QWindow>

namespace tovalen {

PickerListClickThrough::PickerListClickThrough(QComboBox& picker) : QObject(&picker), m_picker(picker) {}

void PickerListClickThrough::install(QComboBox& picker)
{
    auto* watcher = new PickerListClickThrough(picker);
    // The list's frame is the popup window that takes every press while it shows.
    picker.view()->window()->installEventFilter(watcher);
}

bool PickerListClickThrough::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::MouseButtonPress || !watched->isWidgetType())
        return false;
    auto* list = static_cast<QWidget*>(watched);
    const auto* press = static_cast<QMouseEvent*>(event);
    const QPoint global = press->globalPosition().toPoint();
    if (list->rect().contains(list->mapFromGlobal(global)) ||
        m_picker.rect().contains(m_picker.mapFromGlobal(global)))
        return false;
    // Qt's own replay of the press, where the platform makes one, would be a second.
    list->setAttribute(Qt::WA_NoMouseReplay);
    m_picker.hidePopup();
    QWidget* target = QApplication::widgetAt(global);
    if (!target || target->window() != m_picker.window())
        return true;
    // The press goes to the window the widget is drawn in, not to the widget: the
    // window then takes the widget as the one pressed, as for the window system's own
    // press, so it also gets the moves and the release that the window system sends
    // after the list has gone. A press sent to the widget alone would have to act as
    // a whole click at once, and the release would find no pressed widget.
    QWidget* native = target->nativeParentWidget();
    QWindow* window = native ? native->windowHandle() : nullptr;
    if (!window)
        return true;
    const QPointF inWindow = native->mapFromGlobal(press->globalPosition());
    QMouseEvent replay(QEvent::MouseButtonPress, inWindow, inWindow, press->globalPosition(), press->button(),
                       press->buttons(), press->modifiers(), press->pointingDevice());
    replay.setTimestamp(press->timestamp());
    QCoreApplication::sendEvent(window, &replay);
    return true;
}

} // namespace tovalen
