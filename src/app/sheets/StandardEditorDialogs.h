#pragma once

#include "editor/EditorDialogs.h"

namespace tovalen {

class DocumentDialogs;

// The real panels: the export options question, the folder panel, the image file panel, the default
// browser and the shell's file-manager reveal.
class StandardEditorDialogs : public EditorDialogs
{
public:
    explicit StandardEditorDialogs(DocumentDialogs& documentDialogs) : m_documentDialogs(documentDialogs) {}

    std::optional<ImageExportOptions> askExportOptions(QWidget* parent,
                                                       const ImageExportOptions& current) override;
    std::optional<QString> chooseExportFolder(QWidget* parent) override;
    QStringList chooseImageFiles(QWidget* parent) override;
    std::optional<QString> chooseImageFile(QWidget* parent) override;
    bool openInBrowser(const QUrl& address) override;
    void revealFile(const QString& path) override;

private:
    DocumentDialogs& m_documentDialogs;
};

} // namespace tovalen
