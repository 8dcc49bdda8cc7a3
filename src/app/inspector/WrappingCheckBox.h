#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;

namespace tovalen {

// A checkbox whose title wraps, for titles longer than the column is narrow. The
// title is the box's accessible name, and a click on it toggles the box.
class WrappingCheckBox : public QWidget
{
    Q_OBJECT
public:
    explicit WrappingCheckBox(const QString& title, QWidget* parent = nullptr);

    QCheckBox* box() const { return m_box; }
    QLabel* title() const { return m_title; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QCheckBox* m_box = nullptr;
    QLabel* m_title = nullptr;
};

} // namespace tovalen
