/*
 * Provides a spin box that reports typed numbers only once committed, and takes model values
 * silently.
 */
#include "inspector/InspectorStepper.h"

#include "inspector/ColumnWheel.h"

#include <QSignalBlocker>

namespace tovalen {

InspectorStepper::InspectorStepper(QWidget* parent) : QSpinBox(parent)
{
    setKeyboardTracking(false);
    // Unlike the spin box's default policy, this one does not let the wheel give it the focus.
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
    if (leaveWheelToColumn(*this, event))
        return;
    QSpinBox::wheelEvent(event);
}

} // namespace tovalen
