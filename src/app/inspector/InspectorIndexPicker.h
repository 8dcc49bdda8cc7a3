#pragma once

#include <QComboBox>

namespace tovalen {

// A picker of one of `count` places, shown as "<prefix>1" … "<prefix>count": a row or
// column of a table. Like every picker of the column it takes the wheel only while
// focused, so scrolling the inspector never picks another place.
class InspectorIndexPicker : public QComboBox
{
    Q_OBJECT
public:
    InspectorIndexPicker(const QString& title, const QString& prefix, QWidget* parent = nullptr);

    // Rebuilds the items only when the count changed.
    void showCount(qint64 count);
    // Shows `index`, or nothing when it is outside the items; emits nothing.
    void showIndex(qint64 index);

protected:
    void wheelEvent(QWheelEvent* event) override;

private:
    QString m_prefix;
};

} // namespace tovalen
