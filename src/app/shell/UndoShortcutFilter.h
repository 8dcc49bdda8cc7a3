#pragma once

#include <QObject>
#include <functional>

class QEvent;
class QKeyEvent;
class QWidget;

namespace tovalen {

// Gives Ctrl+Z and Ctrl+Shift+Z to the document's Undo and Redo even while a text
// field has the keyboard focus: text fields claim these keys for their own undo,
// which would bypass the document's history. Ctrl+B, Ctrl+I and Ctrl+U go to the
// window's Format menu the same way (under X11 a line edit takes Ctrl+U as "delete
// line", which would erase the field and write that to the website). Installed on
// the application, it decides without calling into the receiving object, which may
// belong to a library built without run-time type information.
class UndoShortcutFilter : public QObject
{
    Q_OBJECT
public:
    // Tells whether a top-level window is a document window.
    using IsDocumentWindow = std::function<bool(const QWidget* window)>;

    UndoShortcutFilter(IsDocumentWindow isDocumentWindow, QObject* parent = nullptr);

    static bool isUndoOrRedo(const QKeyEvent& event);
    static bool isFormatShortcut(const QKeyEvent& event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static bool isClaimedKey(const QEvent& event);
    // Whether keys now go to a document window, whichever of its objects receives them.
    bool keysGoToADocumentWindow() const;

    IsDocumentWindow m_isDocumentWindow;
};

} // namespace tovalen
