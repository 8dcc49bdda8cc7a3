#include "inspector/InspectorStepper.h"

#include <QSignalBlocker>
#include <QWheelEvent>

namespace tovalen {

InspectorStepper::InspectorStepper(QWidget* parent) : QSpinBox(parent)
{
    setKeyboardTracking(false);
    setFocusPolicy(Qt::StrongFocus);
}

void InspectorStepper::showValue(int value)
{
    if (value == this->value())
        return;
    const QSignalBlocker blocker(this);
    setValue(value);
}

void InspectorStepper::wheelEvent(QWheelEvent* event)
{
    if (!hasFocus()) {
        event->ignore();
        return;
    }
    QSpinBox::wheelEvent(event);
}

} // namespace tovalen
