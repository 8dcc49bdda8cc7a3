#include "inspector/AlignmentPicker.h"

#include <QSignalBlocker>
#include <QWheelEvent>

namespace tovalen {

AlignmentPicker::AlignmentPicker(Write write, QWidget* parent) : QComboBox(parent), m_write(std::move(write))
{
    setFocusPolicy(Qt::StrongFocus);
    addItem(QStringLiteral("Left"), QStringLiteral("left"));
    addItem(QStringLiteral("Center"), QStringLiteral("center"));
    addItem(QStringLiteral("Right"), QStringLiteral("right"));
    connect(this, &QComboBox::activated, this, [this](int index) { m_write(itemData(index).toString()); });
}

void AlignmentPicker::showAlignment(const QString& alignment)
{
    const int index = qMax(0, findData(alignment));
    if (index == currentIndex())
        return;
    const QSignalBlocker blocker(this);
    setCurrentIndex(index);
}

QString AlignmentPicker::alignment() const
{
    return currentData().toString();
}

void AlignmentPicker::wheelEvent(QWheelEvent* event)
{
    if (!hasFocus()) {
        event->ignore();
        return;
    }
    QComboBox::wheelEvent(event);
}

} // namespace tovalen
