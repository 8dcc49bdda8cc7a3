#pragma once

#include <QSlider>
#include <functional>

namespace tovalen {

// A horizontal slider over a range of doubles. One drag is one undo step: pressing
// opens the editor's gesture and releasing closes it, and so does anything that
// takes the slider away mid-drag (hidden, disabled, destroyed, grab lost).
class InspectorSlider : public QSlider
{
    Q_OBJECT
public:
    using Write = std::function<void(double)>;
    using Gesture = std::function<void(bool)>;

    // A step of 0 means continuous, in hundredths.
    InspectorSlider(double minimum, double maximum, double step, Write write, Gesture gesture,
                    QWidget* parent = nullptr);
    ~InspectorSlider() override;

    // Shows a stored value, at the nearer end when outside the range; never while held.
    void showValue(double value);
    double shownValue() const;
    // Closes an open drag's gesture, as Undo must.
    void endDrag();

    // The whole number a value text shows: cut toward zero, saturating at the 64-bit ends (NaN: 0).
    static qint64 wholeNumber(double value);

protected:
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void beginDrag();

    double m_minimum;
    double m_step;
    Write m_write;
    Gesture m_gesture;
    bool m_dragging = false;
};

} // namespace tovalen
