/*
 * Puts the questions about documents to the user in modal dialogs and turns the answers into plain
 * values. Opening goes through OpenPanel, which works with OpenPanelListing to settle the path in
 * its chosen field; the two save panels share runSavePanel. A panel that is cancelled gives no
 * value, and the folder of an open or save panel is remembered only after a choice. The message
 * boxes compare the clicked button with the ones they added, so any other way out counts as the
 * cautious answer.
 */
#include "shell/StandardDocumentDialogs.h"

#include "desktop/ApplicationInfo.h"
#include "desktop/DesktopOpener.h"
#include "desktop/PanelFolders.h"
#include "document/PackageType.h"
#include "sheets/KeyboardReturn.h"
#include "shell/OpenPanelListing.h"
#include "widgets/LiteralText.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

namespace tovalen {

namespace {

// A package is a folder, but users choose it like a file: accepting one opens it
// instead of stepping inside. A document that an interrupted save left set aside
// under a hidden name is listed under its own name, and chosen by it; browsing
// changes nothing on disk.
class OpenPanel : public QFileDialog
{
public:
    explicit OpenPanel(QWidget* parent) : QFileDialog(parent)
    {
        // Set before the rest, because the proxy model and the search for the hidden-files action
        // below need Qt's own widgets, which a native panel does not have.
        setOption(QFileDialog::DontUseNativeDialog);
        setFileMode(QFileDialog::ExistingFile);
        setAcceptMode(QFileDialog::AcceptOpen);
        // The listing shows of the hidden items only the documents set aside.
        setFilter(filter() | QDir::Hidden);
        m_listing = new OpenPanelListing([this] { return directory().absolutePath(); }, this);
        setProxyModel(m_listing);
        // Entering a folder drops the remembered answers, so going back to one asks the disk
        // again.
        connect(this, &QFileDialog::directoryEntered, m_listing, &OpenPanelListing::refresh);
        // Choosing another name filter makes the dialog replace the model's patterns, so the extra
        // ones have to be added again each time. The direct call below covers the filter set here,
        // which is not a choice by the user.
        connect(this, &QFileDialog::filterSelected, this, &OpenPanel::letSetAsideNamesThrough);
        setNameFilters({PackageType::openFilter(), QStringLiteral("All files (*)")});
        letSetAsideNamesThrough();
        // The file system model always sees hidden items now; the panel's own "Show
        // hidden files" choice is the listing's to follow.
        if (auto* showHidden = findChild<QAction*>(QStringLiteral("qt_show_hidden_action"))) {
            // The dialog's own handler would switch the model's hidden flag, and turning that off
            // would take the documents set aside out of the model before the listing could show
            // them. The action is unticked to agree with the listing, which starts without the
            // other hidden items.
            showHidden->disconnect(this);
            showHidden->setChecked(false);
            connect(showHidden, &QAction::triggered, m_listing, &OpenPanelListing::setShowsEveryHiddenItem);
        }
    }

    void showFolder(const QString& folder) { setDirectory(folder); }

    // The path to open, empty until a choice is accepted. It is kept apart from selectedFiles
    // because a document set aside is returned under its own name, not the hidden name it has on
    // disk.
    QString chosen;

protected:
    void accept() override
    {
        // Read before the base class runs, since accepting may step into a folder and change the
        // selection. The cases below end the panel through done, without the base class's checks.
        const QStringList files = selectedFiles();
        if (files.size() == 1) {
            const QFileInfo file(files.first());
            // The hidden item itself was picked: with /w/.a.before-save waiting for the name a,
            // the choice becomes /w/a.
            if (const std::optional<QString> own = m_listing->ownNameOf(file.absoluteFilePath())) {
                chosen = file.absolutePath() + u'/' + *own;
                done(QDialog::Accepted);
                return;
            }
            // The own name was typed. Nothing exists under it, so the base class, which wants an
            // existing file, would turn it down.
            if (!file.exists() && m_listing->waitingFor(file.absoluteFilePath())) {
                chosen = file.absoluteFilePath();
                done(QDialog::Accepted);
                return;
            }
            // The base class would step inside a folder, so a package has to be caught before it.
            if (file.isDir() && files.first().endsWith(u'.' + PackageType::extension)) {
                chosen = files.first();
                done(QDialog::Accepted);
                return;
            }
        }
        QFileDialog::accept();
        // The base class may have entered a folder or refused the name, leaving the panel open;
        // only an accepted result makes the selection a choice.
        if (result() == QDialog::Accepted && !files.isEmpty())
            chosen = files.first();
    }

private:
    // A file set aside is named ".NAME.before-save" (or a save's working name, after
    // an exchange), which the document filter's patterns do not match; the listing
    // decides which of them show.
    void letSetAsideNamesThrough()
    {
        auto* files = qobject_cast<QFileSystemModel*>(m_listing->sourceModel());
        if (!files)
            return;
        QStringList patterns = files->nameFilters();
        for (const QString& pattern : {QStringLiteral(".*.before-save"), QStringLiteral(".*.saving-*")}) {
            // An empty list means that no pattern restricts the model, and adding one would hide
            // everything else. The test for a pattern already there keeps repeated calls from
            // piling up copies.
            if (!patterns.isEmpty() && !patterns.contains(pattern))
                patterns.append(pattern);
        }
        files->setNameFilters(patterns);
    }

    // Owned by the panel as its child.
    OpenPanelListing* m_listing = nullptr;
};

// Runs a panel already set up by the caller and gives the first selected path, or nothing when it
// was cancelled.
std::optional<QString> runSavePanel(QFileDialog& panel)
{
    if (KeyboardReturn::execOverParent(panel) != QDialog::Accepted || panel.selectedFiles().isEmpty())
        return std::nullopt;
    return panel.selectedFiles().first();
}

} // namespace

std::optional<QString> StandardDocumentDialogs::chooseDocumentToOpen(QWidget* parent)
{
    OpenPanel panel(parent);
    panel.showFolder(PanelFolders::startFolder(PanelFolders::Panel::Open, parent));
    if (KeyboardReturn::execOverParent(panel) != QDialog::Accepted || panel.chosen.isEmpty())
        return std::nullopt;
    PanelFolders::remember(PanelFolders::Panel::Open, panel.chosen);
    return panel.chosen;
}

std::optional<QString> StandardDocumentDialogs::chooseSaveLocation(QWidget* parent,
                                                                   const QString& proposedName)
{
    QFileDialog panel(parent);
    panel.setOption(QFileDialog::DontUseNativeDialog);
    panel.setAcceptMode(QFileDialog::AcceptSave);
    panel.setNameFilter(PackageType::saveFilter());
    panel.setDefaultSuffix(PackageType::extension);
    panel.setDirectory(PanelFolders::startFolder(PanelFolders::Panel::Save, parent));
    // Comes after the folder is set, because a bare name is taken to be in the panel's current
    // folder.
    panel.selectFile(proposedName);
    std::optional<QString> chosen = runSavePanel(panel);
    if (chosen)
        PanelFolders::remember(PanelFolders::Panel::Save, *chosen);
    return chosen;
}

DocumentDialogs::UnsavedChangesAnswer StandardDocumentDialogs::askToSaveChanges(QWidget* parent,
                                                                                const QString& documentName)
{
    QMessageBox box(parent);
    box.setIcon(QMessageBox::Warning);
    box.setWindowTitle(applicationDisplayName());
    box.setText(
        QStringLiteral("Do you want to save the changes made to the document “%1”?").arg(documentName));
    box.setInformativeText(QStringLiteral("Your changes will be lost if you don’t save them."));
    QPushButton* save = box.addButton(QStringLiteral("Save"), QMessageBox::AcceptRole);
    QPushButton* dontSave = box.addButton(QStringLiteral("Don’t Save"), QMessageBox::DestructiveRole);
    box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(save);
    // By default QMessageBox guesses whether text is markup, so a document named “<b>a</b>” could
    // lose part of its name on screen.
    LiteralText::keepMessageBoxPlain(box);
    KeyboardReturn::execOverParent(box);
    if (box.clickedButton() == save)
        return UnsavedChangesAnswer::Save;
    if (box.clickedButton() == dontSave)
        return UnsavedChangesAnswer::DontSave;
    // Escape and closing the box end up here too, so dismissing the question never discards the
    // changes.
    return UnsavedChangesAnswer::Cancel;
}

bool StandardDocumentDialogs::askToSaveOverOutsideChange(QWidget* parent, const QString& documentName)
{
    QMessageBox box(parent);
    box.setIcon(QMessageBox::Warning);
    box.setWindowTitle(applicationDisplayName());
    box.setText(QStringLiteral("The file for the document “%1” has been changed by another application since "
                               "you opened or saved it.")
                    .arg(documentName));
    box.setInformativeText(QStringLiteral("Do you want to save this document over it anyway?"));
    QPushButton* save = box.addButton(QStringLiteral("Save Anyway"), QMessageBox::DestructiveRole);
    box.addButton(QMessageBox::Cancel);
    // Cancel is the default here, unlike in askToSaveChanges, so that pressing Return does not
    // overwrite the other application's work.
    box.setDefaultButton(QMessageBox::Cancel);
    LiteralText::keepMessageBoxPlain(box);
    KeyboardReturn::execOverParent(box);
    return box.clickedButton() == save;
}

// Returns once the box is dismissed and reports no answer. DocumentController also uses it for
// notices about documents that did open, and calls it without a parent for files that fail at
// launch.
void StandardDocumentDialogs::showFailure(QWidget* parent, const QString& title, const QString& text,
                                          const QString& informativeText)
{
    QMessageBox box(parent);
    box.setIcon(QMessageBox::Warning);
    box.setWindowTitle(title);
    box.setText(text);
    box.setInformativeText(informativeText);
    // File names and causes come from the file system: shown as they are.
    LiteralText::keepMessageBoxPlain(box);
    KeyboardReturn::execOverParent(box);
}

std::optional<QString> StandardDocumentDialogs::chooseDiagnosticReportLocation(QWidget* parent,
                                                                               const QString& proposedName,
                                                                               const QString& message)
{
    QFileDialog panel(parent);
    panel.setOption(QFileDialog::DontUseNativeDialog);
    panel.setAcceptMode(QFileDialog::AcceptSave);
    panel.setNameFilter(QStringLiteral("JSON (*.json)"));
    panel.setDefaultSuffix(QStringLiteral("json"));
    panel.selectFile(proposedName);
    // Adds the message beneath the panel's own rows and across its full width: rows count from 0,
    // so in a grid of 4 rows it becomes row 4. If the layout is not a grid, the panel appears
    // without the message.
    if (auto* grid = qobject_cast<QGridLayout*>(panel.layout())) {
        auto* label = new QLabel(message, &panel);
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        grid->addWidget(label, grid->rowCount(), 0, 1, grid->columnCount());
    }
    return runSavePanel(panel);
}

void StandardDocumentDialogs::revealFile(const QString& path)
{
    DesktopOpener().reveal(path);
}

} // namespace tovalen
