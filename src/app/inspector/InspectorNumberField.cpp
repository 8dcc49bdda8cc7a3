/*
 * Narrows a double spin box to a plain typed number. Values shown by the program pass under a
 * signal blocker, so the committed signal comes from the user's own changes, and textFromValue
 * decides how each value is written.
 */
#include "inspector/InspectorNumberField.h"

#include "inspector/ColumnWheel.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>

namespace tovalen {

namespace {

constexpr int numberFieldFractionDigits = 2;
// Far beyond any size a user types; the write decides what it keeps.
constexpr double largestTypedNumber = 1'000'000;

} // namespace

InspectorNumberField::InspectorNumberField(QWidget* parent) : QDoubleSpinBox(parent)
{
    setButtonSymbols(QAbstractSpinBox::NoButtons);
    setDecimals(numberFieldFractionDigits);
    setRange(0, largestTypedNumber);
    // Without this every key would report a value: typing 125 would commit 1, 12 and then 125.
    setKeyboardTracking(false);
    setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QDoubleSpinBox::valueChanged, this, &InspectorNumberField::committed);
}

void InspectorNumberField::showValue(double value)
{
    // An equal value leaves the field alone, since setValue could rewrite text that is still being
    // typed.
    if (value == this->value())
        return;
    const QSignalBlocker blocker(this);
    setValue(value);
}

void InspectorNumberField::setPlaceholderText(const QString& text)
{
    lineEdit()->setPlaceholderText(text);
}

QString InspectorNumberField::textFromValue(double value) const
{
    QLocale shown = locale();
    shown.setNumberOptions(shown.numberOptions() | QLocale::OmitGroupSeparator);
    QString text = shown.toString(value, 'f', numberFieldFractionDigits);
    const QString point = shown.decimalPoint();
    // Zeros are cut only behind a decimal point: "12.50" becomes "12.5", and "100.00" becomes
    // "100" because the loop stops at the point.
    if (text.contains(point)) {
        while (text.endsWith(shown.zeroDigit()))
            text.chop(shown.zeroDigit().size());
        if (text.endsWith(point))
            text.chop(point.size());
    }
    return text;
}

void InspectorNumberField::keyPressEvent(QKeyEvent* event)
{
    // The base class goes first, so a value committed by Return is reported before submitted.
    QDoubleSpinBox::keyPressEvent(event);
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        Q_EMIT submitted();
}

void InspectorNumberField::wheelEvent(QWheelEvent* event)
{
    if (leaveWheelToColumn(*this, event))
        return;
    QDoubleSpinBox::wheelEvent(event);
}

} // namespace tovalen
