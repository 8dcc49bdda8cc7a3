#pragma once

#include <QComboBox>
#include <QList>
#include <QPair>
#include <functional>
#include <optional>

namespace tovalen {

// A picker over fixed choices, each a title storing a value. A stored value that
// matches no choice shows no selection and stays until the user picks one.
class InspectorPicker : public QComboBox
{
    Q_OBJECT
public:
    using Write = std::function<void(const QString&)>;
    // Title and stored value, in the order shown.
    using Choices = QList<QPair<QString, QString>>;

    InspectorPicker(const QString& title, const Choices& choices, Write write, QWidget* parent = nullptr);

    // "Left", "Center" and "Right", storing "left", "center" and "right".
    static Choices alignmentChoices();

    void showValue(const QString& value);
    // The shown choice's value; empty while none is shown.
    QString value() const;

protected:
    void wheelEvent(QWheelEvent* event) override;

private:
    void choose(const QString& value);

    Write m_write;
    // The stored value last shown; none before the first.
    std::optional<QString> m_shown;
};

} // namespace tovalen
