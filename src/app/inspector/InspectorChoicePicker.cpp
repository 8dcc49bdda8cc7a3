/*
 * Fills a combo box with titles over stored values and passes the value of a user's choice to the
 * write function.
 */
#include "inspector/InspectorChoicePicker.h"

#include <QSignalBlocker>
#include <QWheelEvent>

namespace tovalen {

InspectorChoicePicker::InspectorChoicePicker(const QList<Choice>& choices, Write write, QWidget* parent)
    : QComboBox(parent), m_write(std::move(write))
{
    setFocusPolicy(Qt::StrongFocus);
    for (const Choice& choice : choices)
        addItem(choice.title, choice.value);
    connect(this, &QComboBox::activated, this, [this](int index) { m_write(itemData(index)); });
}

void InspectorChoicePicker::showValue(const QVariant& value)
{
    // findData() gives -1 for an unknown value, which becomes 0.
    const int index = qMax(0, findData(value));
    if (index == currentIndex())
        return;
    // Keeps listeners from hearing of a change the user did not make.
    const QSignalBlocker blocker(this);
    setCurrentIndex(index);
}

void InspectorChoicePicker::wheelEvent(QWheelEvent* event)
{
    if (!hasFocus()) {
        // An ignored event goes on to the parent, which can scroll.
        event->ignore();
        return;
    }
    QComboBox::wheelEvent(event);
}

} // namespace tovalen
