/*
 * Builds the publish dialog and keeps its widgets in step with a PublishSession that it owns. The
 * controls pass what the user does to the session, and each stateChanged runs updateFromSession,
 * which rewrites the widgets from the session's state. Website findings come in through
 * showFindings; a publish or review asked for before then is remembered in a flag and carried out
 * on arrival. The check, the backup manager and the confirmation open over this dialog and answer
 * through their finished signal. A hide by the program or the destructor runs leave(), after which
 * m_left keeps late callbacks away from the session.
 */
#include "publishing/PublishSheet.h"

#include "common/ByteCount.h"
#include "common/CountText.h"
#include "common/Error.h"
#include "common/MomentText.h"
#include "publish/ConnectionRules.h"
#include "publish/PublishSession.h"
#include "publishing/BackupManagerSheet.h"
#include "publishing/MiddleElidedLabel.h"
#include "publishing/PublishFileListModel.h"
#include "publishing/PublishingSheetWidgets.h"
#include "sheets/KeyboardReturn.h"
#include "widgets/EditorIcons.h"
#include "widgets/EditorTextStyles.h"
#include "widgets/LiteralText.h"
#include "widgets/SiteCheckView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QTreeView>
#include <QVBoxLayout>

namespace tovalen {

namespace {

constexpr int publishSheetWidth = 620;
constexpr int publishSheetPadding = 24;
constexpr int publishSheetSpacing = 14;
constexpr int publishPanelSpacing = 6;
constexpr int publishPanelPadding = 10;
constexpr int publishListHeight = 190;
constexpr int publishStatusLines = 8;
const QString middleDot = QStringLiteral(" \u00B7 ");

// Puts protocol, host, port and folder on one line. A protocol of sftp, host h, port 22 and folder
// "." become "SFTP · h:22 / (login folder)", since a bare dot would tell the reader little.
QString destinationText(const PublishingConnection& connection)
{
    const QString folder = connection.remoteFolder == QLatin1String(".") ? QStringLiteral("(login folder)")
                                                                         : connection.remoteFolder;
    return effectiveProtocol(connection).toUpper() + middleDot + connection.host + u':' +
           QString::number(connection.port) + QStringLiteral(" / ") + folder;
}

// Keeps just the path and size of each file, in the same order, so that comparing two such lists
// in updateFileList covers exactly what the rows show.
PublishFileListModel::Files listedFilesOf(const QList<PublishFile>& files)
{
    PublishFileListModel::Files listed;
    listed.reserve(files.size());
    for (const PublishFile& file : files)
        listed.append({file.path, file.bytes});
    return listed;
}

// Constructing the layout with the owner installs it there. The margins go to zero so that the row
// lines up with the widgets above and below it.
QHBoxLayout* publishRow(QWidget* owner)
{
    auto* row = new QHBoxLayout(owner);
    row->setContentsMargins(0, 0, 0, 0);
    return row;
}

} // namespace

PublishSheet::PublishSheet(Website site, std::function<void(const SiteIssue&)> openIssue,
                           std::function<void()> close, const PublishingTools& tools, QWidget* parent)
    : QDialog(parent), m_site(std::move(site)), m_openIssue(std::move(openIssue)),
      m_closeCallback(std::move(close)), m_tools(tools)
{
    // Made from the members, because the site parameter has already been moved from. It is a child
    // of the sheet and must exist before connectControls and updateFromSession use it.
    m_session = new PublishSession(m_site, m_tools.exporter, m_tools.curl, this);
    setWindowTitle(QStringLiteral("Publish Website"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(publishSheetPadding, publishSheetPadding, publishSheetPadding,
                               publishSheetPadding);
    layout->setSpacing(publishSheetSpacing);
    // The dialog follows its layout's size hint and cannot be resized by hand, so rows that appear
    // or vanish change its height.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    auto* title = new QLabel(QStringLiteral("Publish Website"));
    // The margins lie outside the title, so they are taken off: 620 - 2 * 24 leaves 572 pixels for
    // it.
    title->setFont(EditorTextStyles::title2(*title));
    // The layout fixes the sheet's size to its content: this sets the width.
    title->setMinimumWidth(publishSheetWidth - 2 * publishSheetPadding);
    layout->addWidget(title);
    auto* content = new QWidget;
    // From here on, layout means the column inside the scrolling content, while outer keeps the
    // dialog's own. The title and the button row go into outer, so they stay in view while the
    // rest scrolls.
    auto* outer = layout;
    layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(publishSheetSpacing);
    m_destination = new MiddleElidedLabel;
    m_destination->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_destination);
    layout->addWidget(makeLastPublishPanel());
    m_checkRow = new QWidget;
    QHBoxLayout* checkRow = publishRow(m_checkRow);
    m_checkSymbol = new QLabel;
    checkRow->addWidget(m_checkSymbol);
    m_checkLabel = new QLabel;
    m_checkLabel->setTextFormat(Qt::PlainText);
    m_checkLabel->setFont(EditorTextStyles::caption(*m_checkLabel));
    checkRow->addWidget(m_checkLabel, 1);
    m_reviewIssues = PublishingSheetWidgets::button(QStringLiteral("Review Issues\u2026"));
    m_reviewIssues->setFont(EditorTextStyles::caption(*m_reviewIssues));
    checkRow->addWidget(m_reviewIssues);
    layout->addWidget(m_checkRow);
    m_checkRestoreNote = PublishingSheetWidgets::secondaryLabel(
        QStringLiteral("Website checks apply to your current project, not these backed-up files."));
    m_checkRestoreNote->setFont(EditorTextStyles::caption(*m_checkRestoreNote));
    layout->addWidget(m_checkRestoreNote);
    auto* notice = PublishingSheetWidgets::secondaryLabel(QStringLiteral(
        "Matching remote filenames will be replaced. No remote files are deleted. Changed files are "
        "compared with the last uploads from this computer, not the files currently on the server."));
    notice->setFont(EditorTextStyles::caption(*notice));
    layout->addWidget(notice);
    layout->addWidget(makeBackupRows());
    layout->addWidget(makeRestoreRows());
    layout->addWidget(makeUploadAllRow());
    m_selection = new QLabel;
    m_selection->setTextFormat(Qt::PlainText);
    layout->addWidget(m_selection);
    m_fileModel = new PublishFileListModel(this);
    m_fileList = new QTreeView;
    m_fileList->setModel(m_fileModel);
    m_fileList->setHeaderHidden(true);
    m_fileList->setRootIsDecorated(false);
    // Lets the view measure one row and reuse its height, instead of asking for the height of each
    // of what may be thousands of files.
    m_fileList->setUniformRowHeights(true);
    m_fileList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_fileList->setFixedHeight(publishListHeight);
    m_fileList->header()->setStretchLastSection(false);
    // The path column takes the width that the sizes leave, and the tree cuts long paths in the
    // middle, so both the top folder and the file name stay visible.
    m_fileList->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_fileList->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    m_fileList->setTextElideMode(Qt::ElideMiddle);
    layout->addWidget(m_fileList);
    layout->addWidget(makePasswordRow());
    m_openPublished = PublishingSheetWidgets::button(QStringLiteral("Open Published Website"));
    m_openPublished->setToolTip(
        QStringLiteral("Open the saved public website address in your default browser"));
    layout->addWidget(m_openPublished, 0, Qt::AlignLeft);
    m_preparingIndicator = new QProgressBar;
    // A range of 0 to 0 makes the bar an endless busy indicator; preparing has no count to show.
    m_preparingIndicator->setRange(0, 0);
    m_preparingIndicator->setTextVisible(false);
    layout->addWidget(m_preparingIndicator);
    m_uploadProgress = new QProgressBar;
    m_uploadProgress->setTextVisible(false);
    layout->addWidget(m_uploadProgress);
    m_status = PublishingSheetWidgets::statusLabel(publishStatusLines);
    layout->addWidget(m_status);
    layout->addStretch(1);
    m_scroll = PublishingSheetWidgets::scrollingContent(content);
    outer->addWidget(m_scroll, 1);
    outer->addWidget(makeButtonRow());

    // Both calls need every widget above to exist: the first connects them, the second reads the
    // session once so that the sheet is right before any stateChanged arrives.
    connectControls();
    updateFromSession();
}

PublishSheet::~PublishSheet()
{
    // Runs while the members and child widgets are still alive, which leave() needs; if the sheet
    // was hidden before, the call does nothing.
    leave();
}

QWidget* PublishSheet::makeLastPublishPanel()
{
    m_lastPublishPanel = new QFrame;
    m_lastPublishPanel->setObjectName(QStringLiteral("lastPublishPanel"));
    // A faint fill of the text colour, like a quaternary fill.
    const QColor text = palette().color(QPalette::WindowText);
    // The selector names this one frame, so the labels inside it do not inherit the fill or the
    // rounded corners. The alpha of 20 out of 255 makes the fill about 8 percent opaque.
    m_lastPublishPanel->setStyleSheet(
        QStringLiteral("#lastPublishPanel { border-radius: 8px; background: rgba(%1, %2, %3, 20); }")
            .arg(text.red())
            .arg(text.green())
            .arg(text.blue()));
    auto* panel = new QVBoxLayout(m_lastPublishPanel);
    panel->setContentsMargins(publishPanelPadding, publishPanelPadding, publishPanelPadding,
                              publishPanelPadding);
    panel->setSpacing(publishPanelSpacing);
    auto* heading = new QLabel(QStringLiteral("Last successful publish on this computer"));
    heading->setFont(EditorTextStyles::headline(*heading));
    panel->addWidget(heading);
    m_lastPublishLines = new QLabel;
    m_lastPublishLines->setTextFormat(Qt::PlainText);
    m_lastPublishLines->setWordWrap(true);
    m_lastPublishLines->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_lastPublishLines->setFont(EditorTextStyles::caption(*m_lastPublishLines));
    panel->addWidget(m_lastPublishLines);
    m_lastPublishDestination = new MiddleElidedLabel;
    m_lastPublishDestination->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_lastPublishDestination->setFont(EditorTextStyles::caption(*m_lastPublishDestination));
    panel->addWidget(m_lastPublishDestination);
    m_lastPublishCounts = new QLabel;
    m_lastPublishCounts->setTextFormat(Qt::PlainText);
    m_lastPublishCounts->setFont(EditorTextStyles::caption(*m_lastPublishCounts));
    panel->addWidget(m_lastPublishCounts);
    return m_lastPublishPanel;
}

// Holds two rows that updateFromSession handles apart: the checkbox row stays visible and is
// merely disabled, while the picker row is hidden when there are no backups.
QWidget* PublishSheet::makeBackupRows()
{
    auto* rows = new QWidget;
    auto* layout = new QVBoxLayout(rows);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(publishSheetSpacing);
    m_backupRow = new QWidget;
    m_backupBeforeUpload = new QCheckBox(QStringLiteral("Create a local backup before uploading"));
    QHBoxLayout* backupRow = publishRow(m_backupRow);
    backupRow->addWidget(m_backupBeforeUpload);
    backupRow->addStretch(1);
    m_manageBackups = PublishingSheetWidgets::button(QStringLiteral("Manage Backups\u2026"));
    m_manageBackups->setToolTip(QStringLiteral(
        "View backup sizes, reveal backups in the file manager, or move older backups to Trash"));
    backupRow->addWidget(m_manageBackups);
    layout->addWidget(m_backupRow);
    m_pickerRow = new QWidget;
    QHBoxLayout* picker = publishRow(m_pickerRow);
    picker->addWidget(new QLabel(QStringLiteral("Backup")));
    m_backupPicker = new QComboBox;
    picker->addWidget(m_backupPicker, 1);
    m_reviewRestore = PublishingSheetWidgets::button(QStringLiteral("Review Restore"));
    picker->addWidget(m_reviewRestore);
    layout->addWidget(m_pickerRow);
    return rows;
}

// The note and the way back share one widget, so a single setVisible in updateFromSession shows or
// hides everything that belongs to restoring.
QWidget* PublishSheet::makeRestoreRows()
{
    m_restoreRows = new QWidget;
    auto* layout = new QVBoxLayout(m_restoreRows);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(publishSheetSpacing);
    auto* note = PublishingSheetWidgets::secondaryLabel(QStringLiteral(
        "Restoring backed-up files replaces the matching live files. Newer remote files are not "
        "deleted, and the Quenbry Studio project is not changed."));
    note->setFont(EditorTextStyles::caption(*note));
    layout->addWidget(note);
    m_returnToSite = PublishingSheetWidgets::button(QStringLiteral("Return to Current Site"));
    layout->addWidget(m_returnToSite, 0, Qt::AlignLeft);
    return m_restoreRows;
}

QWidget* PublishSheet::makeUploadAllRow()
{
    auto* row = new QWidget;
    auto* layout = new QVBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(publishPanelSpacing);
    m_uploadAll = new QCheckBox(QStringLiteral("Force Upload All Files"));
    m_uploadAll->setToolTip(QStringLiteral("Upload every file in the prepared website, even when it matches "
                                           "this computer\u2019s publishing history"));
    layout->addWidget(m_uploadAll);
    // Left empty here because the wording depends on whether a backup or the website is being
    // uploaded; updateFromSession fills it in.
    m_uploadAllNote = PublishingSheetWidgets::secondaryLabel(QString());
    m_uploadAllNote->setFont(EditorTextStyles::caption(*m_uploadAllNote));
    layout->addWidget(m_uploadAllNote);
    return row;
}

QWidget* PublishSheet::makePasswordRow()
{
    m_passwordRow = new QWidget;
    QHBoxLayout* row = publishRow(m_passwordRow);
    row->addWidget(new QLabel(QStringLiteral("Password")));
    m_password = new QLineEdit;
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setAccessibleName(QStringLiteral("Password"));
    row->addWidget(m_password, 1);
    m_loadPassword = PublishingSheetWidgets::button(QStringLiteral("Load Saved Password"));
    row->addWidget(m_loadPassword);
    return m_passwordRow;
}

QWidget* PublishSheet::makeButtonRow()
{
    auto* row = new QWidget;
    QHBoxLayout* layout = publishRow(row);
    m_cancelUpload = PublishingSheetWidgets::button(QStringLiteral("Cancel Upload"));
    m_close = PublishingSheetWidgets::button(QStringLiteral("Close"));
    m_publish = PublishingSheetWidgets::button(QStringLiteral("Publish Now"));
    layout->addWidget(m_cancelUpload);
    // The stretch keeps Cancel Upload at the left edge, away from Close and Publish Now at the
    // right.
    layout->addStretch(1);
    layout->addWidget(m_close);
    layout->addWidget(m_publish);
    return row;
}

// Wires session to sheet and controls to session. Controls that updateFromSession also writes must
// either use a signal that only the user can cause or be blocked while written, or the sheet would
// answer its own updates.
void PublishSheet::connectControls()
{
    connect(m_session, &PublishSession::stateChanged, this, &PublishSheet::updateFromSession);
    connect(m_backupBeforeUpload, &QCheckBox::toggled, m_session, &PublishSession::setBackupBeforeUpload);
    connect(m_uploadAll, &QCheckBox::toggled, m_session, &PublishSession::setUploadAll);
    // activated comes only from a choice by the user, not from setCurrentIndex. The first item
    // carries no data, so choosing it gives an invalid QVariant and clears the selected backup.
    connect(m_backupPicker, &QComboBox::activated, this, [this](int index) {
        const QVariant id = m_backupPicker->itemData(index);
        m_session->setSelectedBackupID(id.isValid() ? std::optional<QUuid>(id.toUuid()) : std::nullopt);
    });
    connect(m_reviewRestore, &QPushButton::clicked, m_session, &PublishSession::reviewRestore);
    connect(m_reviewIssues, &QPushButton::clicked, this, &PublishSheet::showSiteCheck);
    connect(m_manageBackups, &QPushButton::clicked, this, &PublishSheet::showBackupManager);
    // Preparing the current site again is what leads back from a restore; the sheet itself keeps
    // no restoring flag and follows the one in the session's state.
    connect(m_returnToSite, &QPushButton::clicked, m_session, &PublishSession::prepare);
    // textEdited is not sent for text set by code, so writing the session's password into the
    // field does not send it back.
    connect(m_password, &QLineEdit::textEdited, m_session, &PublishSession::setPassword);
    connect(m_loadPassword, &QPushButton::clicked, this, &PublishSheet::loadSavedPassword);
    connect(m_openPublished, &QPushButton::clicked, this, [this] {
        const std::optional<QUrl> address =
            m_site.publishingConnection ? publishedURL(*m_site.publishingConnection) : std::nullopt;
        if (!address)
            return;
        // A function given in the tools takes precedence over the opener. m_left is read after the
        // call, so that a sheet left in the meantime does not set a status on a closed session.
        const bool opened =
            m_tools.openAddress ? m_tools.openAddress(*address) : m_tools.opener.openAddress(*address);
        if (!opened && !m_left)
            m_session->setStatus(QStringLiteral("Could not open your default browser."));
    });
    connect(m_cancelUpload, &QPushButton::clicked, m_session, &PublishSession::cancelUpload);
    connect(m_close, &QPushButton::clicked, this, [this] {
        if (m_closeCallback)
            m_closeCallback();
    });
    connect(m_publish, &QPushButton::clicked, this, &PublishSheet::publishNow);
}

// Rewrites every control from the session's state, whatever changed, so it must be cheap and free
// of side effects when repeated. That is why signals are blocked around the checkboxes and the
// file list is touched only for a new selection.
void PublishSheet::updateFromSession()
{
    const PublishState& state = m_session->state();
    const std::optional<PublishingConnection>& connection = m_site.publishingConnection;
    const bool busy = state.isBusy();
    // Has to run before m_selected is read below: it refreshes that list, which the progress range
    // and the publish button depend on.
    const bool selectionChanged = updateSelection();
    const QList<PublishFile>& selected = m_selected;

    m_destination->setVisible(connection.has_value());
    if (connection)
        m_destination->setFullText(destinationText(*connection));
    updateLastPublish();
    m_checkRow->setVisible(!state.restoring);
    m_reviewIssues->setEnabled(!busy);
    updateCheckRow();
    m_checkRestoreNote->setVisible(state.restoring);
    {
        // setChecked would send toggled and so call back into the session while its state is being
        // shown. The blocker ends with the braces, so later clicks get through. The same holds for
        // the Force Upload box below.
        const QSignalBlocker blocker(m_backupBeforeUpload);
        m_backupBeforeUpload->setChecked(state.backupBeforeUpload);
    }
    m_backupRow->setEnabled(!busy && connection.has_value());
    updateBackupPicker();
    m_pickerRow->setVisible(!state.backups.isEmpty());
    m_pickerRow->setEnabled(!busy);
    m_reviewRestore->setEnabled(state.selectedBackupID.has_value());
    m_restoreRows->setVisible(state.restoring);
    m_returnToSite->setEnabled(!busy);
    {
        const QSignalBlocker blocker(m_uploadAll);
        m_uploadAll->setChecked(state.uploadAll);
    }
    m_uploadAll->setEnabled(!busy);
    m_uploadAllNote->setText(
        state.restoring
            ? QStringLiteral("Upload every file in this backup, even if previously uploaded. Files "
                             "outside the backup are not restored.")
            : QStringLiteral("Turn on to repair missing or externally changed files on the server. "
                             "Every website file will be uploaded again, including unchanged files."));
    if (selectionChanged) {
        m_selection->setText(m_selectionText);
        updateFileList();
    }
    m_passwordRow->setEnabled(!busy);
    PublishingSheetWidgets::showText(*m_password, state.password);
    m_openPublished->setVisible(connection && publishedURL(*connection));
    m_preparingIndicator->setVisible(state.preparing);
    m_uploadProgress->setVisible(state.uploading);
    // With nothing selected, a maximum of 0 would turn the bar into a busy indicator, so it is at
    // least 1. The value is capped because QProgressBar ignores one above its maximum: 7 completed
    // of 5 shows as 5.
    m_uploadProgress->setRange(0, int(std::max<qsizetype>(selected.size(), 1)));
    m_uploadProgress->setValue(int(std::min<qint64>(state.completed, m_uploadProgress->maximum())));
    m_status->setText(state.status);
    m_status->setVisible(!state.status.isEmpty());
    m_cancelUpload->setText(state.canceling ? QStringLiteral("Canceling\u2026")
                                            : QStringLiteral("Cancel Upload"));
    // Available only during an upload and until the first request to cancel, so a second click
    // cannot send another.
    m_cancelUpload->setEnabled(state.uploading && !state.canceling);
    m_close->setEnabled(!busy);
    m_publish->setText(state.restoring ? QStringLiteral("Restore Files Now") : QStringLiteral("Publish Now"));
    // Publishing needs a prepared folder and at least one selected file. Findings are not required
    // here: a click without them is remembered by publishNow.
    m_publish->setEnabled(!busy && state.folder.has_value() && !selected.isEmpty());
}

// Shows either the session's notice in the secondary colour or the last publish on three lines.
// The two extra labels are hidden without a summary, as they would otherwise keep stale or empty
// text.
void PublishSheet::updateLastPublish()
{
    const PublishState& state = m_session->state();
    m_lastPublishDestination->setVisible(state.lastPublish.has_value());
    m_lastPublishCounts->setVisible(state.lastPublish.has_value());
    if (!state.lastPublish) {
        m_lastPublishLines->setText(state.summaryNotice);
        EditorTextStyles::makeSecondary(*m_lastPublishLines);
        return;
    }
    const PublishSummary& summary = *state.lastPublish;
    // Undoes the secondary colour that an earlier pass without a summary may have left on this
    // label.
    m_lastPublishLines->setPalette(palette());
    m_lastPublishLines->setText(momentText(summary.completedAt));
    // The destination may be far longer than a line: it alone gives way.
    m_lastPublishDestination->setFullText(summary.destination);
    m_lastPublishCounts->setText(
        countText(summary.uploadedFileCount, QStringLiteral("file"), QStringLiteral("files")) + middleDot +
        byteCountText(summary.uploadedBytes));
}

// Takes the result of a website check, again if need be, and then carries out what the user asked
// for while waiting. After leave() it is ignored, because the sheet has nothing left to publish
// with.
void PublishSheet::showFindings(const QList<SiteIssue>& findings)
{
    if (m_left)
        return;
    m_findings = findings;
    updateCheckRow();
    // exchange clears the flag before acting, so one click leads to one action and the next set of
    // findings does not repeat it.
    if (std::exchange(m_reviewWhenChecked, false))
        showSiteCheck();
    if (std::exchange(m_publishWhenChecked, false))
        publishWithFindings();
}

// Blank until the findings are known, so that no count stands for another website's.
void PublishSheet::updateCheckRow()
{
    if (!m_findings) {
        m_checkLabel->clear();
        m_checkSymbol->clear();
        // Forgetting the name matters: if the same symbol came back, it would match the remembered
        // one below and the label would stay without its picture.
        m_checkSymbolName.clear();
        return;
    }
    const qsizetype findings = m_findings->size();
    m_checkLabel->setText(findings == 0 ? QStringLiteral("Website check: no issues found")
                                        : QStringLiteral("Website check: ") +
                                              countText(findings, QStringLiteral("item to review"),
                                                        QStringLiteral("items to review")));
    const QString symbol = findings == 0 ? QStringLiteral("emblem-ok") : QStringLiteral("dialog-warning");
    if (symbol == m_checkSymbolName)
        return;
    m_checkSymbolName = symbol;
    // The icon is drawn as a square as high as a line of the label's text, and only when the
    // symbol changes, since this runs at every session update.
    const int side = m_checkLabel->fontMetrics().height();
    m_checkSymbol->setPixmap(editorIcon(symbol).pixmap(side, side));
}

void PublishSheet::updateBackupPicker()
{
    const PublishState& state = m_session->state();
    const QSignalBlocker blocker(m_backupPicker);
    // The same number of backups may still be other backups: one made here, one trashed elsewhere.
    if (m_pickedBackups != state.backups || m_backupPicker->count() == 0) {
        m_pickedBackups = state.backups;
        m_backupPicker->clear();
        m_backupPicker->addItem(QStringLiteral("Choose a version"));
        for (const PublishBackup& backup : state.backups)
            m_backupPicker->addItem(
                momentText(backup.createdAt) + middleDot +
                    countText(backup.fileCount, QStringLiteral("file"), QStringLiteral("files")),
                backup.id);
    }
    // Looks the backup up by its id, not its position, as the list may have changed. findData
    // gives -1 for an id that is gone, and the maximum below turns that into 0, the "Choose a
    // version" item.
    const int chosen = state.selectedBackupID ? m_backupPicker->findData(*state.selectedBackupID) : 0;
    m_backupPicker->setCurrentIndex(std::max(chosen, 0));
}

// Recomputes the selected files and their summary text only when something they depend on has
// changed, and returns whether it did. Session updates such as upload progress then cost no walk
// over thousands of files.
bool PublishSheet::updateSelection()
{
    const PublishState& state = m_session->state();
    // isSharedWith compares storage, not elements, so it is quick for any length. It can be relied
    // on because the copies kept below hold the old storage: a change in the session has to detach
    // first and then no longer shares it. m_selectionMade covers the first call, when empty
    // containers could already seem shared.
    if (m_selectionMade && state.files.isSharedWith(m_selectedFrom) && state.previous.isSharedWith(m_selectedSince) &&
        state.uploadAll == m_selectedAll)
        return false;
    m_selectionMade = true;
    m_selectedFrom = state.files;
    m_selectedSince = state.previous;
    m_selectedAll = state.uploadAll;
    m_selected = state.selectedFiles();
    // Added up in 64 bits, as a website may exceed 2 GB. Two files of 1000 and 500 bytes give a
    // total of 1500, which byteCountText then words.
    qint64 bytes = 0;
    for (const PublishFile& file : std::as_const(m_selected))
        bytes += file.bytes;
    m_selectionText = countText(m_selected.size(), QStringLiteral("file"), QStringLiteral("files")) + middleDot +
                      byteCountText(bytes);
    return true;
}

void PublishSheet::updateFileList()
{
    // Replaced only when paths or sizes change, so that scrolling and selection stay.
    PublishFileListModel::Files listed = listedFilesOf(m_selected);
    if (listed == m_fileModel->files())
        return;
    // The colour goes first because setting it notifies no view; the reset in setFiles is what
    // makes the rows ask for it.
    m_fileModel->setSizeColour(EditorTextStyles::secondary(*m_fileList));
    m_fileModel->setFiles(std::move(listed));
}

// Restored files skip the findings, which describe the current project and not the backup. Without
// findings the click is only noted, and showFindings goes on from there.
void PublishSheet::publishNow()
{
    if (m_session->state().restoring)
        return m_session->publish();
    if (!m_findings) {
        m_publishWhenChecked = true;
        return;
    }
    publishWithFindings();
}

// Needs m_findings to be set, which both callers make sure of. It is reached directly from the
// button or later from showFindings, so it checks the state again instead of relying on what held
// at the click.
void PublishSheet::publishWithFindings()
{
    // The sheet may have changed while the findings were awaited.
    const PublishState& state = m_session->state();
    // An open confirmation already stands for this request; a second one would let the user answer
    // twice.
    if (m_left || state.isBusy() || m_confirmation)
        return;
    // The user may have gone over to a restore while the findings were on their way, and they do
    // not apply to it.
    if (state.restoring)
        return m_session->publish();
    if (!m_findings->isEmpty())
        return confirmFindings(m_findings->size());
    m_session->publish();
}

void PublishSheet::confirmFindings(qsizetype findings)
{
    auto* alert = new QMessageBox(this);
    // The box deletes itself once closed, so nothing here frees it, and its buttons are compared
    // only inside the finished handler.
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setWindowTitle(QStringLiteral("Publish Website"));
    alert->setIcon(QMessageBox::Warning);
    LiteralText::keepMessageBoxPlain(*alert);
    alert->setText(QStringLiteral("Publish with items to review?"));
    alert->setInformativeText(QStringLiteral("The website check found ") +
                              countText(findings, QStringLiteral("item"), QStringLiteral("items")) +
                              QStringLiteral(". You can review them before publishing or continue if you "
                                             "accept them. External websites have not been checked."));
    QPushButton* review = alert->addButton(QStringLiteral("Review Issues"), QMessageBox::ActionRole);
    QPushButton* publish = alert->addButton(QStringLiteral("Publish Anyway"), QMessageBox::AcceptRole);
    QPushButton* cancel = alert->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    // Cancel answers both Return and Escape, so publishing despite the findings takes a deliberate
    // choice.
    alert->setDefaultButton(cancel);
    alert->setEscapeButton(cancel);
    // leave() closes this box too, which also sends finished; the check of m_left keeps that from
    // counting as an answer.
    connect(alert, &QMessageBox::finished, this, [this, alert, publish, review] {
        if (m_left)
            return;
        if (alert->clickedButton() == publish)
            m_session->publish();
        else if (alert->clickedButton() == review)
            showSiteCheck();
    });
    m_confirmation = alert;
    KeyboardReturn::watch(*alert, *this);
    // open() returns at once, without a nested event loop, so the answer arrives only through the
    // handler above.
    alert->open();
}

// Opens the findings in a window of their own, one at a time. Without findings it sets a flag, and
// showFindings calls it again when they arrive.
void PublishSheet::showSiteCheck()
{
    if (m_siteCheck || m_left)
        return;
    if (!m_findings) {
        m_reviewWhenChecked = true;
        return;
    }
    auto* sheet = new QDialog(this);
    sheet->setWindowTitle(QStringLiteral("Check Website"));
    sheet->setFixedSize(600, 480);
    sheet->setWindowModality(Qt::WindowModal);
    auto* layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(20, 20, 20, 20);
    // The callbacks handed to the view may be called after the window is gone; the guarded pointer
    // is null by then and closing does nothing.
    QPointer<QDialog> guarded = sheet;
    auto closeCheck = [guarded] {
        if (guarded)
            guarded->close();
    };
    layout->addWidget(new SiteCheckView(
        m_site, *m_findings,
        [this, closeCheck](const SiteIssue& issue) {
            // The issue is stored before the window closes, because finished runs siteCheckClosed,
            // which looks for it. It is thus opened only after the check window has closed, not
            // from underneath it.
            m_issueToOpen = issue;
            closeCheck();
        },
        closeCheck));
    // Callbacks may run from inside the sheet's own handlers: it goes later.
    connect(sheet, &QDialog::finished, this, [this, sheet] {
        m_siteCheck = nullptr;
        sheet->deleteLater();
        siteCheckClosed();
    });
    m_siteCheck = sheet;
    KeyboardReturn::watch(*sheet, *this);
    sheet->open();
}

void PublishSheet::siteCheckClosed()
{
    if (m_left || !m_issueToOpen)
        return;
    // Taken out of the member before the callback runs, so closing a later check without choosing
    // anything does not open the same issue again.
    const SiteIssue issue = *std::exchange(m_issueToOpen, std::nullopt);
    if (m_openIssue)
        m_openIssue(issue);
}

// Opens the list of local backups for the site's destination, one window at a time. Without a
// connection there is no destination whose backups could be listed.
void PublishSheet::showBackupManager()
{
    if (m_backupManager || m_left || !m_site.publishingConnection)
        return;
    auto* sheet = new BackupManagerSheet(*m_site.publishingConnection, m_tools, this);
    connect(sheet, &QDialog::finished, this, [this, sheet] {
        m_backupManager = nullptr;
        sheet->deleteLater();
        // Backups may have been moved to the trash in that window, so the session reads them
        // again; otherwise the picker could still offer one that is gone.
        if (!m_left)
            m_session->reloadBackups();
    });
    m_backupManager = sheet;
    KeyboardReturn::watch(*sheet, *this);
    sheet->open();
}

BackupManagerSheet* PublishSheet::backupManagerSheet() const
{
    return m_backupManager;
}

QDialog* PublishSheet::siteCheckSheet() const
{
    return m_siteCheck;
}

// Reads the password stored for this destination's account and hands it to the session, not to the
// field, so that the session's state stays the one source. A keyring failure ends up in the status
// line and leaves the present password as it was.
void PublishSheet::loadSavedPassword()
{
    if (!m_site.publishingConnection || m_left)
        return;
    QString saved;
    try {
        saved = m_tools.keyring.password(credentialAccount(*m_site.publishingConnection));
    } catch (const Error& failure) {
        if (!m_left)
            m_session->setStatus(failure.text());
        return;
    }
    // The keyring's wait runs queued calls: the sheet may have closed meanwhile.
    if (m_left)
        return;
    m_session->setPassword(saved);
    m_session->setStatus(saved.isEmpty() ? QStringLiteral("No saved password found.")
                                         : QStringLiteral("Saved password loaded."));
}

void PublishSheet::showEvent(QShowEvent* event)
{
    // Done before the base class handles the event, so the scroll area has its limits by the time
    // the dialog is laid out on screen.
    PublishingSheetWidgets::fitToScreen(*this, *m_scroll);
    QDialog::showEvent(event);
    // A dialog can be shown more than once, for instance when its window is restored from
    // minimised; preparing again would drop what the user has under way.
    if (m_prepared || m_left)
        return;
    m_prepared = true;
    m_session->prepare();
}

void PublishSheet::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    // A spontaneous hide comes from the window system, as when the window is minimised, and must
    // not end the session. A hide by the program does, and for good: m_left is not reset.
    if (!event->spontaneous())
        leave();
}

QMessageBox* PublishSheet::confirmationAlert() const
{
    return m_confirmation;
}

// Escape and the window's close button arrive here. They are ignored while the session is busy,
// matching the disabled Close button. QDialog::reject is not called, so the dialog does not hide
// by itself; that is left to the callback.
void PublishSheet::reject()
{
    if (m_session->state().isBusy() && !m_left)
        return;
    if (m_closeCallback)
        m_closeCallback();
}

// Ends the sheet's work once, whether the hide or the destructor comes first, and closes whatever
// is still open over it.
void PublishSheet::leave()
{
    if (m_left)
        return;
    // Set before anything is closed: closing the windows below sends their finished signals, and
    // those handlers must already find the sheet left, or they would publish, open an issue or
    // reload backups.
    m_left = true;
    m_publishWhenChecked = false;
    m_reviewWhenChecked = false;
    if (m_confirmation)
        m_confirmation->close();
    if (m_siteCheck)
        m_siteCheck->close();
    if (m_backupManager)
        m_backupManager->close();
    // Cut off before the session closes, so that a state change caused by closing does not run
    // updateFromSession on a sheet that is going away.
    disconnect(m_session, nullptr, this, nullptr);
    m_session->close();
    ++m_sessionCloses;
    // The typed password does not stay in the hidden field, and the blocker keeps the clearing
    // from being reported to anyone listening to it.
    const QSignalBlocker blocker(m_password);
    m_password->clear();
}

} // namespace tovalen
