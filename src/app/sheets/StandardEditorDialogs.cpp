#include "sheets/StandardEditorDialogs.h"

#include "desktop/PanelFolders.h"
#include "document/DocumentDialogs.h"
#include "sheets/ExportOptionsDialog.h"

#include <QDesktopServices>
#include <QFileDialog>

namespace tovalen {

std::optional<ImageExportOptions> StandardEditorDialogs::askExportOptions(QWidget* parent,
                                                                          const ImageExportOptions& current)
{
    ExportOptionsDialog dialog(current, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.chosenOptions();
}

std::optional<QString> StandardEditorDialogs::chooseExportFolder(QWidget* parent)
{
    QFileDialog panel(parent, QStringLiteral("A new folder will be created inside your chosen folder."));
    panel.setFileMode(QFileDialog::Directory);
    panel.setOption(QFileDialog::ShowDirsOnly);
    panel.setLabelText(QFileDialog::Accept, QStringLiteral("Export Here"));
    panel.setDirectory(PanelFolders::startFolder(PanelFolders::Panel::Export, parent));
    if (panel.exec() != QDialog::Accepted || panel.selectedFiles().isEmpty())
        return std::nullopt;
    PanelFolders::remember(PanelFolders::Panel::Export, panel.selectedFiles().first());
    return panel.selectedFiles().first();
}

QStringList StandardEditorDialogs::chooseImageFiles(QWidget* parent)
{
    QFileDialog panel(parent);
    panel.setFileMode(QFileDialog::ExistingFiles);
    panel.setMimeTypeFilters({QStringLiteral("image/png"), QStringLiteral("image/jpeg")});
    panel.setLabelText(QFileDialog::Accept, QStringLiteral("Import Images"));
    panel.setDirectory(PanelFolders::startFolder(PanelFolders::Panel::Import, parent));
    if (panel.exec() != QDialog::Accepted)
        return {};
    if (!panel.selectedFiles().isEmpty())
        PanelFolders::remember(PanelFolders::Panel::Import, panel.selectedFiles().first());
    return panel.selectedFiles();
}

std::optional<QString> StandardEditorDialogs::chooseImageFile(QWidget* parent)
{
    QFileDialog panel(parent);
    panel.setWindowModality(Qt::WindowModal);
    panel.setFileMode(QFileDialog::ExistingFile);
    panel.setMimeTypeFilters({QStringLiteral("image/png"), QStringLiteral("image/jpeg")});
    panel.setDirectory(PanelFolders::startFolder(PanelFolders::Panel::Import, parent));
    if (panel.exec() != QDialog::Accepted || panel.selectedFiles().isEmpty())
        return std::nullopt;
    PanelFolders::remember(PanelFolders::Panel::Import, panel.selectedFiles().first());
    return panel.selectedFiles().first();
}

bool StandardEditorDialogs::openInBrowser(const QUrl& address)
{
    return QDesktopServices::openUrl(address);
}

void StandardEditorDialogs::revealFile(const QString& path)
{
    m_documentDialogs.revealFile(path);
}

} // namespace tovalen
