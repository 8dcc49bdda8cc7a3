/*
 * Shows the local backups kept for one publishing destination in a window-modal sheet, and lets
 * the user reveal one or move it to the trash after a question. m_manager holds the backups, the
 * selection and the error text, and the widgets mirror it: updateList rebuilds the rows,
 * updateFromManager the labels and the state of the trash button. User actions go the other way,
 * into the manager first, after which the widgets are updated from it. The constructor leaves the
 * list empty; a show by the program reads the backups afresh through refresh.
 */
#include "publishing/BackupManagerSheet.h"

#include "common/ByteCount.h"
#include "publishing/PublishingSheetWidgets.h"
#include "sheets/KeyboardReturn.h"
#include "widgets/EditorTextStyles.h"
#include "widgets/LiteralText.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace tovalen {

namespace {

// Reached through the title's minimum width: 560 - 2 * 24 = 512 pixels, which the sheet's two side
// paddings bring to 560.
constexpr int backupSheetWidth = 560;
constexpr int backupSheetPadding = 24;
constexpr int backupSheetSpacing = 14;
constexpr int backupListHeight = 260;
constexpr int backupRowSpacing = 4;
constexpr int backupRowPadding = 4;

// Plain text, so that angle brackets in a backup's or an error's text are shown and not read as
// markup.
QLabel* plainLabel(const QString& text = QString())
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

BackupManagerSheet::BackupManagerSheet(const PublishingConnection& connection, const PublishingTools& tools,
                                       QWidget* parent)
    : QDialog(parent), m_manager(connection, desktopOf(tools))
{
    setWindowTitle(QStringLiteral("Manage Backups"));
    setWindowModality(Qt::WindowModal);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(backupSheetPadding, backupSheetPadding, backupSheetPadding,
                               backupSheetPadding);
    layout->setSpacing(backupSheetSpacing);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    auto* title = new QLabel(QStringLiteral("Manage Backups"));
    title->setFont(EditorTextStyles::title2(*title));
    // The layout fixes the sheet's size to its content: this sets the width.
    title->setMinimumWidth(backupSheetWidth - 2 * backupSheetPadding);
    layout->addWidget(title);
    auto* content = new QWidget;
    // From here layout is the scrolled content's, while outer remains the sheet's own, which gets
    // the button row below the scroll area so that the buttons stay in view.
    auto* outer = layout;
    layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(backupSheetSpacing);
    layout->addWidget(PublishingSheetWidgets::secondaryLabel(
        QStringLiteral("Local backups for this publishing destination")));
    m_caption = plainLabel();
    m_caption->setFont(EditorTextStyles::caption(*m_caption));
    layout->addWidget(m_caption);
    m_list = new QListWidget;
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setFixedHeight(backupListHeight);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(m_list);
    m_emptyNotice =
        PublishingSheetWidgets::secondaryLabel(QStringLiteral("No backups saved for this destination yet."));
    layout->addWidget(m_emptyNotice);
    auto* note = PublishingSheetWidgets::secondaryLabel(QStringLiteral(
        "Sizes show website file contents; disk usage may differ. Backups remain on this computer "
        "until you remove them."));
    note->setFont(EditorTextStyles::caption(*note));
    layout->addWidget(note);
    m_error = plainLabel();
    m_error->setWordWrap(true);
    m_error->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    QPalette red = m_error->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    m_error->setPalette(red);
    layout->addWidget(m_error);
    layout->addStretch(1);
    m_scroll = PublishingSheetWidgets::scrollingContent(content);
    outer->addWidget(m_scroll, 1);
    // Makes m_show, m_trash and m_done, so it has to run before the connections below.
    outer->addWidget(makeButtonRow());

    connect(m_list, &QListWidget::itemSelectionChanged, this, &BackupManagerSheet::selectionChanged);
    connect(m_show, &QPushButton::clicked, this, [this] {
        m_manager.reveal();
        updateFromManager();
    });
    connect(m_trash, &QPushButton::clicked, this, &BackupManagerSheet::askToTrash);
    connect(m_done, &QPushButton::clicked, this, &QDialog::accept);
    updateFromManager();
}

// Takes each function from tools when it is set and otherwise wraps the opener. The lambdas hold
// their own copy of the opener, so they do not refer to tools later.
BackupManager::Desktop BackupManagerSheet::desktopOf(const PublishingTools& tools)
{
    const DesktopOpener opener = tools.opener;
    return {tools.openFolder ? tools.openFolder
                             : [opener](const QString& folder) { return opener.openFolder(folder); },
            tools.revealItem ? tools.revealItem
                             : [opener](const QString& item) { return opener.reveal(item); }};
}

QWidget* BackupManagerSheet::makeButtonRow()
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    m_show = PublishingSheetWidgets::button(QStringLiteral("Show in File Manager"));
    m_show->setToolTip(
        QStringLiteral("Reveal the selected backup, or open this destination\u2019s backup folder"));
    m_trash = PublishingSheetWidgets::button(QStringLiteral("Move to Trash\u2026"));
    m_trash->setToolTip(QStringLiteral(
        "Move the selected local backup to Trash; your project and published website are unaffected"));
    // The one button that Return presses.
    m_done = new QPushButton(QStringLiteral("Done"));
    m_done->setAutoDefault(true);
    m_done->setDefault(true);
    layout->addWidget(m_show);
    layout->addWidget(m_trash);
    layout->addStretch(1);
    layout->addWidget(m_done);
    return row;
}

QWidget* BackupManagerSheet::makeRow(const PublishBackup& backup)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(backupRowPadding * 2, backupRowPadding, backupRowPadding * 2,
                               backupRowPadding);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(backupRowSpacing);
    texts->addWidget(plainLabel(BackupManager::dateText(backup)));
    QLabel* files = plainLabel(BackupManager::fileCountText(backup));
    files->setFont(EditorTextStyles::caption(*files));
    EditorTextStyles::makeSecondary(*files);
    texts->addWidget(files);
    layout->addLayout(texts);
    layout->addStretch(1);
    // Digits of one width keep the sizes of the rows in line.
    QLabel* size = plainLabel(byteCountText(backup.bytes));
    QFont digits = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    digits.setPointSizeF(size->font().pointSizeF());
    size->setFont(digits);
    layout->addWidget(size);
    return row;
}

// Only a show by the program reads the backups again; a spontaneous event, such as the window
// system restoring a minimised window, leaves the rows and the selection alone.
void BackupManagerSheet::showEvent(QShowEvent* event)
{
    PublishingSheetWidgets::fitToScreen(*this, *m_scroll);
    QDialog::showEvent(event);
    if (!event->spontaneous())
        refresh();
}

// Closing the question this way is no click on its trash button, so the handler in askToTrash
// removes nothing.
void BackupManagerSheet::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    // A question left open would act on a sheet that has gone.
    if (!event->spontaneous() && m_alert)
        m_alert->close();
}

void BackupManagerSheet::refresh()
{
    m_manager.refresh();
    updateList();
    updateFromManager();
}

void BackupManagerSheet::updateList()
{
    // clear and setSelected would otherwise emit itemSelectionChanged, and selectionChanged would
    // write the emptied selection into the manager before the loop could restore it. With the
    // signals blocked, the caller has to run updateFromManager itself.
    const QSignalBlocker blocker(m_list);
    m_list->clear();
    for (const PublishBackup& backup : m_manager.backups()) {
        auto* item = new QListWidgetItem(m_list);
        // The only link from a row back to its backup; selectionChanged reads it.
        item->setData(Qt::UserRole, backup.id);
        QWidget* row = makeRow(backup);
        // A list item does not take its size from the widget set on it, so without the hint the
        // rows would not be given the height of their two lines of text.
        item->setSizeHint(row->sizeHint());
        m_list->setItemWidget(item, row);
        if (m_manager.selection() == backup.id)
            item->setSelected(true);
    }
}

// Leaves m_list alone, so selectionChanged can call it without starting another selection change.
// m_show stays enabled without a selection, for it is also offered as the way to the destination's
// folder.
void BackupManagerSheet::updateFromManager()
{
    m_caption->setText(m_manager.caption());
    m_emptyNotice->setVisible(m_manager.backups().isEmpty());
    m_error->setText(m_manager.errorMessage());
    m_error->setVisible(!m_manager.errorMessage().isEmpty());
    m_trash->setEnabled(m_manager.selected().has_value());
}

void BackupManagerSheet::selectionChanged()
{
    const QList<QListWidgetItem*> chosen = m_list->selectedItems();
    m_manager.setSelection(
        chosen.isEmpty() ? std::nullopt : std::optional<QUuid>(chosen.first()->data(Qt::UserRole).toUuid()));
    updateFromManager();
}

void BackupManagerSheet::askToTrash()
{
    const std::optional<PublishBackup> pending = m_manager.selected();
    if (!pending || m_alert)
        return;
    auto* alert = new QMessageBox(this);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setWindowTitle(QStringLiteral("Manage Backups"));
    alert->setIcon(QMessageBox::Warning);
    // The question names the backup, whose folder and server come from the document.
    LiteralText::keepMessageBoxPlain(*alert);
    alert->setText(QStringLiteral("Move this backup to Trash?"));
    alert->setInformativeText(BackupManager::trashQuestion(*pending));
    QPushButton* trash = alert->addButton(QStringLiteral("Move to Trash"), QMessageBox::DestructiveRole);
    QPushButton* cancel = alert->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    // Cancel is both the default and the escape button, so that trashing takes a deliberate
    // choice.
    alert->setDefaultButton(cancel);
    alert->setEscapeButton(cancel);
    // The handler keeps its own copy of the backup, so what is removed is what the question named,
    // whatever is selected by then. Closing the question other than by the trash button ends in
    // the early return.
    connect(alert, &QMessageBox::finished, this, [this, alert, trash, backup = *pending] {
        if (alert->clickedButton() != trash)
            return;
        m_manager.remove(backup);
        updateList();
        updateFromManager();
    });
    m_alert = alert;
    KeyboardReturn::watch(*alert, *this);
    // Returns at once instead of waiting for the answer, which is why the answer is handled in
    // finished.
    alert->open();
}

QMessageBox* BackupManagerSheet::trashAlert() const
{
    return m_alert;
}

} // namespace tovalen
