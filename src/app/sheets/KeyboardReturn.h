#pragma once

#include <QObject>
#include <QPointer>

class QDialog;
class QWidget;

namespace tovalen {

// Gives the keys back when a sheet, an alert, a panel or a question closes. A window manager hands the
// focus to the window below a closing dialog; without one (a bare X session) nothing
// does, and the document's own keys (Save, Undo) would reach no window until the user
// clicks one. Made as the dialog is about to open, it notes the control that has the
// keys; once the dialog is hidden, by any key, button or by its presenter, that control
// has them again and its window is raised and activated. A control that is gone,
// hidden or disabled by then leaves the window to give the keys to its own choice, and
// a control that the dialog's action focused in the window keeps them.
class KeyboardReturn : public QObject
{
    Q_OBJECT
public:
    // Watches `dialog`, about to open over `window`; the dialog owns the watch.
    static void watch(QDialog& dialog, QWidget& window);
    // Watches `dialog`, about to open over its parent's window (a document window or a
    // sheet). A dialog with no parent has no window to give the keys back to.
    static void watchOverParent(QDialog& dialog);
    // Runs `dialog` in its own event loop over its parent's window, watched.
    static int execOverParent(QDialog& dialog);
    // The keys stay where they are when `dialog` goes: the window below it is going too.
    static void drop(QDialog& dialog);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    KeyboardReturn(QDialog& dialog, QWidget& window);
    void giveBack();
    bool anotherDialogIsOver(const QWidget& window) const;

    QDialog& m_dialog;
    QPointer<QWidget> m_window;
    QPointer<QWidget> m_control;
};

} // namespace tovalen
