#include "widgets/PickerListClickThrough.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QMouseEvent>
#include <QPointer>

namespace tovalen {

namespace {

// The widget a click at a point gives the focus to, as Qt chooses it for a click
// that the window system delivers: the first one up from the clicked widget that
// takes the focus by clicks.
QWidget* focusTakerAt(QWidget* clicked)
{
    for (QWidget* widget = clicked; widget; widget = widget->parentWidget()) {
        if (widget->isEnabled() && (widget->focusPolicy() & Qt::ClickFocus))
            return widget;
        if (widget->isWindow())
            break;
    }
    return nullptr;
}

} // namespace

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
    QPointer<QWidget> target = QApplication::widgetAt(global);
    if (!target || target->window() != m_picker.window())
        return true;
    if (QWidget* taker = focusTakerAt(target))
        taker->setFocus(Qt::MouseFocusReason);
    // The whole click: the release that follows went to the list's window.
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        if (!target)
            break;
        const QPointF local = target->mapFromGlobal(global);
        const QPointF inWindow = target->window()->mapFromGlobal(global);
        QMouseEvent click(type, local, inWindow, QPointF(global), press->button(),
                          type == QEvent::MouseButtonPress ? press->buttons() : Qt::MouseButtons(),
                          press->modifiers(), press->pointingDevice());
        QApplication::sendEvent(target, &click);
    }
    return true;
}

} // namespace tovalen
