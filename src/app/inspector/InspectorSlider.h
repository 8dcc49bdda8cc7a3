#pragma once

#include <QSlider>
#include <functional>

namespace tovalen {

// A horizontal slider over a range of doubles. One gesture is one undo step: a drag
// or a press held on the groove from press to release, and a run of arrow and page
// keys until the keyboard or the mouse turns elsewhere. Anything that takes the
// slider away mid-gesture (hidden, disabled, destroyed, grab lost) closes it, and
// so do Undo and Redo, after which the held slider stops following the pointer
// until it is pressed again.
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

    // The unit the value is shown in (1 for pixels, 0.01 for a fraction shown in per
    // cent): an arrow key moves by one, Page Up and Page Down by ten. The step, or 1
    // for a continuous slider, unless set.
    void setShownUnit(double unit);

    // Shows a stored value, at the nearer end when outside the range; never while held.
    void showValue(double value);
    double shownValue() const;
    // Closes an open gesture, as Undo must.
    void endDrag();

    // The whole number a value text shows: cut toward zero, saturating at the 64-bit ends (NaN: 0).
    static qint64 wholeNumber(double value);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void beginDrag();
    // Undo or Redo came while the mouse held the slider: the gesture ends here.
    void letGo();
    bool isSteppingKey(const QKeyEvent& event) const;

    double m_minimum;
    double m_step;
    Write m_write;
    Gesture m_gesture;
    bool m_dragging = false;
    // Set by Undo or Redo mid-press: the pointer is ignored until the next press.
    bool m_letGo = false;
};

} // namespace tovalen
