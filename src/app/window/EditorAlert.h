#pragma once

#include <QMessageBox>
#include <QObject>
#include <QPointer>

class QWidget;

namespace tovalen {

class EditorState;

// The window's one alert, titled "Quenbry Studio", showing the editor's message
// until "OK". A new message replaces the shown text; dismissing clears the message
// and gives the keys back to where they were before the alert opened.
class EditorAlert : public QObject
{
    Q_OBJECT
public:
    EditorAlert(EditorState& state, QWidget* window);
    ~EditorAlert() override;

    // The shown alert, or none.
    QMessageBox* box() const { return m_box; }

private:
    void messageChanged();

    EditorState& m_state;
    QWidget* m_window;
    QPointer<QMessageBox> m_box;
};

} // namespace tovalen
