/*
 * Runs the editor's questions as blocking dialogs, and passes addresses and files on to an opener.
 * Each dialog runs through KeyboardReturn::execOverParent(), so the keys go back to the parent's
 * window, and a cancelled one gives an empty result. The file panels start in the folder that
 * PanelFolders names for their kind and report the first selection to it only after acceptance, so
 * cancelling leaves the remembered folder alone.
 */
#include "sheets/StandardEditorDialogs.h"

#include "desktop/PanelFolders.h"
#include "document/DocumentDialogs.h"
#include "sheets/ExportOptionsDialog.h"
#include "sheets/ImageFilePanel.h"
#include "sheets/KeyboardReturn.h"

#include <QFileDialog>

namespace tovalen {

// An empty result means cancelled, which differs from accepted options with optimizing switched
// off.
std::optional<ImageExportOptions> StandardEditorDialogs::askExportOptions(QWidget* parent,
                                                                          const ImageExportOptions& current)
{
    ExportOptionsDialog dialog(current, parent);
    if (KeyboardReturn::execOverParent(dialog) != QDialog::Accepted)
        return std::nullopt;
    return dialog.chosenOptions();
}

// Returns the folder the user picked. The new folder that the panel's title speaks of is not
// created here.
std::optional<QString> StandardEditorDialogs::chooseExportFolder(QWidget* parent)
{
    QFileDialog panel(parent, QStringLiteral("A new folder will be created inside your chosen folder."));
    panel.setFileMode(QFileDialog::Directory);
    panel.setOption(QFileDialog::ShowDirsOnly);
    panel.setLabelText(QFileDialog::Accept, QStringLiteral("Export Here"));
    panel.setDirectory(PanelFolders::startFolder(PanelFolders::Panel::Export, parent));
    // An accepted panel with nothing selected counts as cancelled, which also keeps first() below
    // from running on an empty list.
    if (KeyboardReturn::execOverParent(panel) != QDialog::Accepted || panel.selectedFiles().isEmpty())
        return std::nullopt;
    PanelFolders::remember(PanelFolders::Panel::Export, panel.selectedFiles().first());
    return panel.selectedFiles().first();
}

// Cancelling and accepting without a file both give an empty list, so callers can't tell them
// apart.
QStringList StandardEditorDialogs::chooseImageFiles(QWidget* parent)
{
    const std::unique_ptr<QFileDialog> panel = ImageFilePanel::make(parent, ImageFilePanel::Choice::Several);
    panel->setDirectory(PanelFolders::startFolder(PanelFolders::Panel::Import, parent));
    if (KeyboardReturn::execOverParent(*panel) != QDialog::Accepted)
        return {};
    if (!panel->selectedFiles().isEmpty())
        PanelFolders::remember(PanelFolders::Panel::Import, panel->selectedFiles().first());
    return panel->selectedFiles();
}

std::optional<QString> StandardEditorDialogs::chooseImageFile(QWidget* parent)
{
    const std::unique_ptr<QFileDialog> panel = ImageFilePanel::make(parent, ImageFilePanel::Choice::One);
    // Without this, exec() would make the panel application-modal and block the other document
    // windows too.
    panel->setWindowModality(Qt::WindowModal);
    panel->setDirectory(PanelFolders::startFolder(PanelFolders::Panel::Import, parent));
    if (KeyboardReturn::execOverParent(*panel) != QDialog::Accepted || panel->selectedFiles().isEmpty())
        return std::nullopt;
    PanelFolders::remember(PanelFolders::Panel::Import, panel->selectedFiles().first());
    return panel->selectedFiles().first();
}

// The result is the opener's own, passed on unchanged, as in revealFile().
bool StandardEditorDialogs::openInBrowser(const QUrl& address)
{
    return m_opener.openAddress(address);
}

bool StandardEditorDialogs::revealFile(const QString& path)
{
    return m_opener.reveal(path);
}

} // namespace tovalen
