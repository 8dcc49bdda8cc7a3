#pragma once

#include <QComboBox>
#include <QList>
#include <QVariant>
#include <functional>

namespace tovalen {

// A fixed list of choices, each a title over a stored value. Only a choice the user
// makes writes; showing a stored value never does, and an unknown value shows the
// first choice. The wheel turns it only while it has focus, so scrolling the
// inspector past it changes nothing.
class InspectorChoicePicker : public QComboBox
{
    Q_OBJECT
public:
    struct Choice
    {
        QString title;
        QVariant value;
    };
    using Write = std::function<void(const QVariant&)>;

    InspectorChoicePicker(const QList<Choice>& choices, Write write, QWidget* parent = nullptr);

    void showValue(const QVariant& value);
    QVariant value() const { return currentData(); }

protected:
    void wheelEvent(QWheelEvent* event) override;

private:
    Write m_write;
};

} // namespace tovalen
