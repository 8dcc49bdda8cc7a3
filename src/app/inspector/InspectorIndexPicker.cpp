/*
 * Keeps a combo box in step with a count and an index that come from outside. Both updates block
 * the combo box's signals, so connected code does not take them for a user's pick.
 */
#include "inspector/InspectorIndexPicker.h"

#include "inspector/ColumnWheel.h"
#include "widgets/PickerListClickThrough.h"

#include <QSignalBlocker>

namespace tovalen {

InspectorIndexPicker::InspectorIndexPicker(const QString& title, const QString& prefix, QWidget* parent)
    : QComboBox(parent), m_prefix(prefix)
{
    setAccessibleName(title);
    setFocusPolicy(Qt::StrongFocus);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(8);
    PickerListClickThrough::install(*this);
}

void InspectorIndexPicker::showCount(qint64 count)
{
    if (this->count() == count)
        return;
    const QSignalBlocker blocker(this);
    // Only the end of the list changes: going from 3 to 5 adds the numbers 4 and 5.
    while (this->count() > count)
        removeItem(this->count() - 1);
    for (qint64 number = this->count() + 1; number <= count; ++number)
        addItem(m_prefix + QString::number(number));
}

void InspectorIndexPicker::showIndex(qint64 index)
{
    // Indexes start at 0 while the labels start at 1. With 3 items, index 2 shows number 3 and
    // index 3 becomes -1, which clears the selection, so a grown count has to be shown before its
    // index.
    const int shown = index >= 0 && index < count() ? int(index) : -1;
    if (currentIndex() == shown)
        return;
    const QSignalBlocker blocker(this);
    setCurrentIndex(shown);
}

void InspectorIndexPicker::wheelEvent(QWheelEvent* event)
{
    if (leaveWheelToColumn(*this, event))
        return;
    QComboBox::wheelEvent(event);
}

} // namespace tovalen
