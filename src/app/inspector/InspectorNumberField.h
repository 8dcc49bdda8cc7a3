#pragma once

#include <QDoubleSpinBox>

namespace tovalen {

// The inspector's typed number: no step buttons, the widget's locale (followed when
// it changes), up to two fraction digits and no trailing zeros. A typed value counts
// only when committed with Return or by leaving the field; text that is no number
// then goes back to the nearest acceptable value. The wheel scrolls the column
// unless the field has the focus.
class InspectorNumberField : public QDoubleSpinBox
{
    Q_OBJECT
public:
    explicit InspectorNumberField(QWidget* parent = nullptr);

    // Shows `value` without committing it.
    void showValue(double value);
    // Shown while the field is empty.
    void setPlaceholderText(const QString& text);

    QString textFromValue(double value) const override;

Q_SIGNALS:
    // A new value was committed (Return or focus out).
    void committed(double value);
    // Return or Enter was pressed in the field, after any commit it caused.
    void submitted();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
};

} // namespace tovalen
