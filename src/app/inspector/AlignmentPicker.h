#pragma once

#include <QComboBox>
#include <functional>

namespace tovalen {

// "Left", "Center" and "Right", storing "left", "center" and "right".
class AlignmentPicker : public QComboBox
{
    Q_OBJECT
public:
    using Write = std::function<void(const QString&)>;

    explicit AlignmentPicker(Write write, QWidget* parent = nullptr);

    // Shows a stored alignment; any unknown text shows as "Left".
    void showAlignment(const QString& alignment);
    QString alignment() const;

protected:
    void wheelEvent(QWheelEvent* event) override;

private:
    Write m_write;
};

} // namespace tovalen
