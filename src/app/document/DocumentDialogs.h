#pragma once

#include <QString>
#include <optional>

class QWidget;

namespace tovalen {

// Every panel and question of the document framework, behind one interface so that
// tests answer them without a modal dialog.
class DocumentDialogs
{
public:
    enum class UnsavedChangesAnswer
    {
        Save,
        DontSave,
        Cancel
    };

    virtual ~DocumentDialogs() = default;

    // A package, a website JSON file or a folder; none when cancelled.
    virtual std::optional<QString> chooseDocumentToOpen(QWidget* parent) = 0;
    // Where to save a package; none when cancelled.
    virtual std::optional<QString> chooseSaveLocation(QWidget* parent, const QString& proposedName) = 0;
    virtual UnsavedChangesAnswer askToSaveChanges(QWidget* parent, const QString& documentName) = 0;
    // The file on disk changed since it was opened or saved; true saves over it.
    virtual bool askToSaveOverOutsideChange(QWidget* parent, const QString& documentName) = 0;
    virtual void showFailure(QWidget* parent, const QString& title, const QString& text,
                             const QString& informativeText) = 0;

    // Where to write a save-diagnostics report; none when cancelled.
    virtual std::optional<QString>
    chooseDiagnosticReportLocation(QWidget* parent, const QString& proposedName, const QString& message) = 0;
    // Shows a written file in the file manager.
    virtual void revealFile(const QString& path) = 0;
};

} // namespace tovalen
