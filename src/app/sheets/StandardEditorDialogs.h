#pragma once

#include "desktop/DesktopOpener.h"
#include "editor/EditorDialogs.h"

namespace tovalen {

// The real panels: the export options question, the folder panel, the image file panel, and the
// desktop's browser and file manager through the opener given.
class StandardEditorDialogs : public EditorDialogs
{
public:
    explicit StandardEditorDialogs(DesktopOpener opener = DesktopOpener()) : m_opener(std::move(opener)) {}

    std::optional<ImageExportOptions> askExportOptions(QWidget* parent,
                                                       const ImageExportOptions& current) override;
    std::optional<QString> chooseExportFolder(QWidget* parent) override;
    QStringList chooseImageFiles(QWidget* parent) override;
    std::optional<QString> chooseImageFile(QWidget* parent) override;
    bool openInBrowser(const QUrl& address) override;
    bool revealFile(const QString& path) override;

private:
    DesktopOpener m_opener;
};

} // namespace tovalen
