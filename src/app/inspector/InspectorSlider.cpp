#include "inspector/InspectorSlider.h"

#include "inspector/ColumnWheel.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <cmath>
#include <limits>

namespace tovalen {

namespace {

// Ctrl+Z and Ctrl+Shift+Z, which the document takes whichever control has the keys.
bool isUndoOrRedo(const QKeyEvent& event)
{
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    return event.key() == Qt::Key_Z &&
           (modifiers == Qt::ControlModifier || modifiers == (Qt::ControlModifier | Qt::ShiftModifier));
}

} // namespace

InspectorSlider::InspectorSlider(double minimum, double maximum, double step, Write write, Gesture gesture,
                                 QWidget* parent)
    : QSlider(Qt::Horizontal, parent), m_minimum(minimum), m_step(step > 0 ? step : 0.01),
      m_write(std::move(write)), m_gesture(std::move(gesture))
{
    setFocusPolicy(Qt::StrongFocus);
    setRange(0, int(std::lround((maximum - minimum) / m_step)));
    setShownUnit(step > 0 ? step : 1);
    connect(this, &QSlider::sliderPressed, this, &InspectorSlider::beginDrag);
    connect(this, &QSlider::sliderReleased, this, &InspectorSlider::endDrag);
    connect(this, &QSlider::valueChanged, this, [this] { m_write(shownValue()); });
}

InspectorSlider::~InspectorSlider()
{
    endDrag();
}

void InspectorSlider::setShownUnit(double unit)
{
    const int steps = std::max(1, int(std::lround(unit / m_step)));
    setSingleStep(steps);
    setPageStep(10 * steps);
}

void InspectorSlider::showValue(double value)
{
    if (isSliderDown() || std::isnan(value))
        return;
    const double steps = std::round((value - m_minimum) / m_step);
    const int position = int(std::clamp(steps, double(minimum()), double(maximum())));
    if (position == this->value())
        return;
    const QSignalBlocker blocker(this);
    setValue(position);
}

double InspectorSlider::shownValue() const
{
    return m_minimum + value() * m_step;
}

void InspectorSlider::beginDrag()
{
    if (m_dragging)
        return;
    m_dragging = true;
    m_gesture(true);
    // While the gesture is open, Undo and whatever the user turns to next are watched for.
    qApp->installEventFilter(this);
}

void InspectorSlider::endDrag()
{
    if (!m_dragging)
        return;
    m_dragging = false;
    qApp->removeEventFilter(this);
    m_gesture(false);
}

void InspectorSlider::letGo()
{
    const bool held = isSliderDown() || repeatAction() != SliderNoAction;
    setRepeatAction(SliderNoAction);
    endDrag();
    if (!held)
        return;
    m_letGo = true;
    // Not down any more: the undone value shows, and nothing writes until the next press.
    const QSignalBlocker blocker(this);
    setSliderDown(false);
}

bool InspectorSlider::isSteppingKey(const QKeyEvent& event) const
{
    if (event.modifiers() & ~Qt::KeypadModifier)
        return false;
    switch (event.key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        return true;
    default:
        return false;
    }
}

// Every event of every object passes here while the gesture is open, also those of
// the web engine's objects, which must not be called into: the receiver is not looked
// at. Keys and presses reach the window before its widgets, and the document's own
// filter takes Undo and Redo at the window: this one, installed later, sees them first.
bool InspectorSlider::eventFilter(QObject*, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::ShortcutOverride || type == QEvent::KeyPress) {
        const auto& key = *static_cast<QKeyEvent*>(event);
        // A shortcut acts on the override already: any other key closes the step first.
        if (isUndoOrRedo(key))
            letGo();
        else if ((QApplication::focusWidget() != this || !isSteppingKey(key)) && !isSliderDown())
            endDrag();
    } else if (type == QEvent::MouseButtonPress) {
        // A press anywhere ends the gesture; one on this slider opens the next.
        endDrag();
    }
    return false;
}

qint64 InspectorSlider::wholeNumber(double value)
{
    if (std::isnan(value))
        return 0;
    constexpr double limit = 9223372036854775808.0; // 2^63
    if (value >= limit)
        return std::numeric_limits<qint64>::max();
    if (value < -limit)
        return std::numeric_limits<qint64>::min();
    return qint64(std::trunc(value));
}

void InspectorSlider::hideEvent(QHideEvent* event)
{
    endDrag();
    QSlider::hideEvent(event);
}

void InspectorSlider::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange && !isEnabled())
        endDrag();
    // The window lost the mouse to another: no release will come.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && isSliderDown())
        setSliderDown(false);
    QSlider::changeEvent(event);
}

void InspectorSlider::mousePressEvent(QMouseEvent* event)
{
    m_letGo = false;
    // Before the press acts: a press on the groove already steps once, and its
    // repeats belong to the same gesture.
    endDrag();
    if (event->button() == Qt::LeftButton)
        beginDrag();
    QSlider::mousePressEvent(event);
    if (!isSliderDown() && repeatAction() == SliderNoAction)
        endDrag();
}

void InspectorSlider::mouseMoveEvent(QMouseEvent* event)
{
    if (m_letGo) {
        event->ignore();
        return;
    }
    QSlider::mouseMoveEvent(event);
}

void InspectorSlider::mouseReleaseEvent(QMouseEvent* event)
{
    QSlider::mouseReleaseEvent(event);
    // A release that QSlider did not count as one (the grab was lost) still ends the drag.
    if (!isSliderDown())
        endDrag();
}

void InspectorSlider::keyPressEvent(QKeyEvent* event)
{
    // A run of steps by the keys is one gesture, like a drag.
    if (isSteppingKey(*event) && !isSliderDown())
        beginDrag();
    QSlider::keyPressEvent(event);
}

void InspectorSlider::focusOutEvent(QFocusEvent* event)
{
    if (!isSliderDown())
        endDrag();
    QSlider::focusOutEvent(event);
}

void InspectorSlider::wheelEvent(QWheelEvent* event)
{
    if (leaveWheelToColumn(*this, event))
        return;
    QSlider::wheelEvent(event);
}

} // namespace tovalen
