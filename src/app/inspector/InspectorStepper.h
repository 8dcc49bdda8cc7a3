#pragma once

#include <QSpinBox>

namespace tovalen {

// The inspector's number stepper: a typed value counts when committed with Return
// or when the field loses the focus, so a click or an entry is one write; the wheel
// over it scrolls the column unless it has the focus.
class InspectorStepper : public QSpinBox
{
    Q_OBJECT
public:
    explicit InspectorStepper(QWidget* parent = nullptr);

    // Shows `value` without writing.
    void showValue(int value);

protected:
    void wheelEvent(QWheelEvent* event) override;
};

} // namespace tovalen
