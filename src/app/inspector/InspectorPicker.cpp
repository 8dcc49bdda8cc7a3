/*
 * Shows a stored value in a combo box and writes only what the user picks. The constructor fills
 * the list and routes activated to choose, which compares the pick with m_shown before it writes;
 * showValue takes m_shown and the selection from the model without writing.
 */
#include "inspector/InspectorPicker.h"

#include "inspector/ColumnWheel.h"
#include "widgets/PickerListClickThrough.h"

#include <QSignalBlocker>

namespace tovalen {

InspectorPicker::InspectorPicker(const QString& title, const Choices& choices, Write write, QWidget* parent)
    : QComboBox(parent), m_write(std::move(write))
{
    setAccessibleName(title);
    setFocusPolicy(Qt::StrongFocus);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(6);
    PickerListClickThrough::install(*this);
    for (const auto& [choiceTitle, value] : choices)
        addItem(choiceTitle, value);
    connect(this, &QComboBox::activated, this, [this](int index) { choose(itemData(index).toString()); });
}

InspectorPicker::Choices InspectorPicker::alignmentChoices()
{
    return {{QStringLiteral("Left"), QStringLiteral("left")},
            {QStringLiteral("Center"), QStringLiteral("center")},
            {QStringLiteral("Right"), QStringLiteral("right")}};
}

void InspectorPicker::choose(const QString& value)
{
    // Choosing what is already shown is no change: no write, and no undo step.
    if (m_shown == value)
        return;
    // Recorded before the write, so that a showValue call made during the write has the last word.
    m_shown = value;
    m_write(value);
}

void InspectorPicker::showValue(const QString& value)
{
    // Kept even when no choice matches: with the alignment choices, a stored "justify" gives index
    // -1 and a blank picker, and picking Left then differs from it and writes "left".
    m_shown = value;
    const int index = findData(value);
    if (index == currentIndex())
        return;
    const QSignalBlocker blocker(this);
    setCurrentIndex(index);
}

QString InspectorPicker::value() const
{
    return currentIndex() < 0 ? QString() : currentData().toString();
}

void InspectorPicker::wheelEvent(QWheelEvent* event)
{
    if (leaveWheelToColumn(*this, event))
        return;
    QComboBox::wheelEvent(event);
}

} // namespace tovalen
