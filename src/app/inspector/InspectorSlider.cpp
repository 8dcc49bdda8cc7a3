#include "inspector/InspectorSlider.h"

#include "inspector/ColumnWheel.h"

#include <QEvent>
#include <QSignalBlocker>
#include <cmath>
#include <limits>

namespace tovalen {

InspectorSlider::InspectorSlider(double minimum, double maximum, double step, Write write, Gesture gesture,
                                 QWidget* parent)
    : QSlider(Qt::Horizontal, parent), m_minimum(minimum), m_step(step > 0 ? step : 0.01),
      m_write(std::move(write)), m_gesture(std::move(gesture))
{
    setFocusPolicy(Qt::StrongFocus);
    setRange(0, int(std::lround((maximum - minimum) / m_step)));
    connect(this, &QSlider::sliderPressed, this, &InspectorSlider::beginDrag);
    connect(this, &QSlider::sliderReleased, this, &InspectorSlider::endDrag);
    connect(this, &QSlider::valueChanged, this, [this] { m_write(shownValue()); });
}

InspectorSlider::~InspectorSlider()
{
    endDrag();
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
}

void InspectorSlider::endDrag()
{
    if (!m_dragging)
        return;
    m_dragging = false;
    m_gesture(false);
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

void InspectorSlider::mouseReleaseEvent(QMouseEvent* event)
{
    QSlider::mouseReleaseEvent(event);
    // A release that QSlider did not count as one (the grab was lost) still ends the drag.
    if (!isSliderDown())
        endDrag();
}

void InspectorSlider::wheelEvent(QWheelEvent* event)
{
    if (leaveWheelToColumn(*this, event))
        return;
    QSlider::wheelEvent(event);
}

} // namespace tovalen
