#pragma once

class QWidget;

namespace tovalen {

class DocumentDialogs;
class EditorDialogs;
class InspectorGroupFlags;
class SaveDiagnosticsSwitch;

// What a document window asks of the application that opened it: the commands that
// open further documents, and what every window shares (panels and questions, the
// diagnostics switch, the inspector's group flags). Keeps the window unaware of how
// the application keeps its documents.
class DocumentWindowHost
{
public:
    virtual ~DocumentWindowHost() = default;

    // A new window with a new website.
    virtual void openNewDocument() = 0;
    // Asks for a file and opens it.
    virtual void openDocumentWithPanel(QWidget* parent) = 0;
    // Closes every window, as Quit does: each asks about its unsaved changes, and the
    // first one kept open ends the quit. A window whose save is under way keeps the
    // quit waiting and lets it go on once the package is written.
    virtual void quit() = 0;
    // Whether a quit is closing the windows now.
    virtual bool isQuitting() const = 0;

    virtual DocumentDialogs& dialogs() const = 0;
    virtual SaveDiagnosticsSwitch& diagnosticsSwitch() = 0;
    virtual InspectorGroupFlags& inspectorGroups() = 0;
    virtual EditorDialogs& editorDialogs() const = 0;
};

} // namespace tovalen
