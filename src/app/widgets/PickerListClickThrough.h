#pragma once

#include <QObject>

class QComboBox;

namespace tovalen {

// A press outside a picker's open list closes the list and then goes on to what it
// was on, as the window system's own press would with the list closed: that widget
// is the one pressed, it takes the keys by its focus policy, and the moves and the
// release that follow go to it. So a click into a canvas text or table cell gives it
// the keys, a drag there selects words, a slider's thumb follows the pointer, and a
// button acts on its release over it only. Qt's own list only closes on that press
// and keeps the keys in the picker, where the keys meant for the words chose other
// items of the picker instead. A press on the picker itself only closes the list.
class PickerListClickThrough : public QObject
{
    Q_OBJECT
public:
    // Watches the list of `picker`, for as long as the picker lives.
    static void install(QComboBox& picker);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit PickerListClickThrough(QComboBox& picker);

    QComboBox& m_picker;
};

} // namespace tovalen
