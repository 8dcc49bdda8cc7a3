#pragma once

#include <QObject>
#include <functional>

class QKeyEvent;
class QWidget;

namespace tovalen {

// Gives Ctrl+Z and Ctrl+Shift+Z to the document's Undo and Redo even while a text
// field has the keyboard focus: text fields claim these keys for their own undo,
// which would bypass the document's history. Installed on the application.
class UndoShortcutFilter : public QObject
{
    Q_OBJECT
public:
    // Tells whether a top-level window is a document window.
    using IsDocumentWindow = std::function<bool(const QWidget* window)>;

    UndoShortcutFilter(IsDocumentWindow isDocumentWindow, QObject* parent = nullptr);

    static bool isUndoOrRedo(const QKeyEvent& event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    IsDocumentWindow m_isDocumentWindow;
};

} // namespace tovalen
