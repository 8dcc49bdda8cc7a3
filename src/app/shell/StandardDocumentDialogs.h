/*
 * Implements the document questions with dialogs built anew for each call, so the class keeps no
 * state between them. Each question blocks its caller until answered, while other events go on
 * being handled.
 */
#pragma once

#include "document/DocumentDialogs.h"

namespace tovalen {

// The framework's panels and questions as window-modal Qt dialogs.
class StandardDocumentDialogs : public DocumentDialogs
{
public:
    std::optional<QString> chooseDocumentToOpen(QWidget* parent) override;
    std::optional<QString> chooseSaveLocation(QWidget* parent, const QString& proposedName) override;
    UnsavedChangesAnswer askToSaveChanges(QWidget* parent, const QString& documentName) override;
    // True only when the user picks the overwriting button; cancelling or closing gives false.
    bool askToSaveOverOutsideChange(QWidget* parent, const QString& documentName) override;
    void showFailure(QWidget* parent, const QString& title, const QString& text,
                     const QString& informativeText) override;
    std::optional<QString> chooseDiagnosticReportLocation(QWidget* parent, const QString& proposedName,
                                                          const QString& message) override;
    void revealFile(const QString& path) override;
};

} // namespace tovalen
