#pragma once

#include <QObject>

class QComboBox;

namespace tovalen {

// A press outside a picker's open list closes the list and then goes on to what it
// was on, as a click there does with the list closed: a click into a canvas text or
// table cell gives it the keys. Qt's own list only closes and keeps the keys in the
// picker, so the keys meant for the words chose other items of the picker instead.
// A press on the picker itself only closes the list, as before.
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
