#pragma once

#include <QWheelEvent>
#include <QWidget>

namespace tovalen {

// The inspector's controls take the wheel only while focused; otherwise the wheel
// goes on to the scrolling column. True when the event was left to the column.
inline bool leaveWheelToColumn(const QWidget& control, QWheelEvent* event)
{
    if (control.hasFocus())
        return false;
    event->ignore();
    return true;
}

} // namespace tovalen
