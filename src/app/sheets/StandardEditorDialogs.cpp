#include "sheets/StandardEditorDialogs.h"

#include "document/DocumentDialogs.h"
#include "sheets/ExportOptionsDialog.h"
#include "sheets/ImageFilePanel.h"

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
    if (panel.exec() != QDialog::Accepted || panel.selectedFiles().isEmpty())
        return std::nullopt;
    return panel.selectedFiles().first();
}

QStringList StandardEditorDialogs::chooseImageFiles(QWidget* parent)
{
    const std::unique_ptr<QFileDialog> panel = ImageFilePanel::make(parent, ImageFilePanel::Choice::Several);
    if (panel->exec() != QDialog::Accepted)
        return {};
    return panel->selectedFiles();
}

std::optional<QString> StandardEditorDialogs::chooseImageFile(QWidget* parent)
{
    const std::unique_ptr<QFileDialog> panel = ImageFilePanel::make(parent, ImageFilePanel::Choice::One);
    panel->setWindowModality(Qt::WindowModal);
    if (panel->exec() != QDialog::Accepted || panel->selectedFiles().isEmpty())
        return std::nullopt;
    return panel->selectedFiles().first();
}

bool StandardEditorDialogs::openInBrowser(const QUrl& address)
{
    return m_opener.openAddress(address);
}

bool StandardEditorDialogs::revealFile(const QString& path)
{
    return m_opener.reveal(path);
}

} // namespace tovalen
