/*
 * Shows the site's title, the page list and a bar of page buttons, and keeps them in step with the
 * editor. Clicks call into EditorView or its state, and the widgets follow through
 * websiteChanged() and the state's changed signal. The page identifier in the state decides which
 * row is selected: rowSelected() writes the user's choice there, and selectPageRow() mirrors the
 * state in the list. m_selectingRow keeps that mirroring from being taken for a choice.
 */
#include "window/SiteNavigator.h"

#include "editor/EditorView.h"
#include "widgets/EditorIcons.h"
#include "widgets/EditorTextStyles.h"
#include "window/PageListModel.h"
#include "window/PageListView.h"

#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

namespace tovalen {

SiteNavigator::SiteNavigator(EditorView& view, QWidget* parent) : QWidget(parent), m_view(view)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(12);

    auto* header = new QLabel(QStringLiteral("SITE NAVIGATOR"));
    header->setTextFormat(Qt::PlainText);
    QFont headerFont = EditorTextStyles::caption(*header);
    headerFont.setWeight(QFont::DemiBold);
    header->setFont(headerFont);
    EditorTextStyles::makeSecondary(*header);
    layout->addWidget(header);
    layout->addWidget(makeHeader());

    // The model calls this when a drag asks for its data, so no tokens are made while the list is
    // filled.
    m_model = new PageListModel(
        [this](const QUuid& id) { return m_view.dragToken(QStringLiteral("page"), id); }, this);
    m_list = new PageListView(view);
    // setModel() gives the view the selection model that the connection below listens to, so it
    // has to come first.
    m_list->setModel(m_model);
    m_list->setAccessibleName(QStringLiteral("Pages"));
    // popup() returns before a choice is made, so the menu has to outlive this call; rowMenu()
    // keeps it in a member.
    m_list->setShowRowMenu([this](int row, const QPoint& at) { rowMenu(row)->popup(at); });
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &SiteNavigator::rowSelected);
    layout->addWidget(m_list, 1);
    layout->addWidget(makePageBar());

    auto* note = new QLabel(QStringLiteral("First page is the home page."));
    note->setTextFormat(Qt::PlainText);
    note->setFont(EditorTextStyles::caption(*note));
    note->setWordWrap(true);
    EditorTextStyles::makeSecondary(*note);
    layout->addWidget(note);

    connect(&view, &EditorView::websiteChanged, this, &SiteNavigator::websiteChanged);
    connect(&view.state(), &EditorState::changed, this, [this](EditorState::Field field) {
        // Other state fields change nothing shown here; the title and the pages arrive through
        // websiteChanged().
        if (field == EditorState::Field::PageID) {
            selectPageRow();
            updatePageBar();
        }
    });
    // The signals report only later changes, so the first fill is made by hand. It uses the title
    // label, the model, the list and the bar's buttons, and must come after all of them exist.
    websiteChanged();
}

QWidget* SiteNavigator::makeHeader()
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    m_title = new QLabel;
    m_title->setTextFormat(Qt::PlainText);
    m_title->setFont(EditorTextStyles::headline(*m_title));
    m_title->setWordWrap(true);
    // At most two lines of the title.
    m_title->setMaximumHeight(QFontMetrics(m_title->font()).lineSpacing() * 2 + 2);
    // Ignoring the label's width hint keeps a long title from forcing the column wider; the
    // stretch gives it the room left beside the button.
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    layout->addWidget(m_title, 1);
    m_rename = new QToolButton;
    m_rename->setText(QStringLiteral("Rename website"));
    setEditorButtonIcon(*m_rename, QStringLiteral("document-edit"));
    m_rename->setToolTip(QStringLiteral("Rename website"));
    m_rename->setAccessibleName(QStringLiteral("Rename website"));
    m_rename->setAutoRaise(true);
    connect(m_rename, &QToolButton::clicked, this,
            [this] { m_view.state().setNaming(EditorNameAction::Site); });
    layout->addWidget(m_rename);
    return row;
}

QToolButton* SiteNavigator::makeBarButton(const QString& iconName, const QString& label)
{
    auto* button = new QToolButton;
    button->setText(label);
    setEditorButtonSymbol(*button, iconName);
    button->setToolTip(label);
    button->setAccessibleName(label);
    button->setAutoRaise(true);
    // A tool button takes the focus only by Tab by default; this lets a click take it too.
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

QWidget* SiteNavigator::makePageBar()
{
    auto* bar = new QWidget;
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    m_add = makeBarButton(QStringLiteral("list-add"), QStringLiteral("Add page"));
    m_up = makeBarButton(QStringLiteral("go-up"), QStringLiteral("Move page up"));
    m_down = makeBarButton(QStringLiteral("go-down"), QStringLiteral("Move page down"));
    m_duplicate = makeBarButton(QStringLiteral("edit-copy"), QStringLiteral("Duplicate page"));
    m_delete = makeBarButton(QStringLiteral("user-trash"), QStringLiteral("Delete page"));
    connect(m_add, &QToolButton::clicked, this, [this] { m_view.state().setNaming(EditorNameAction::Page); });
    connect(m_up, &QToolButton::clicked, this, [this] { m_view.movePage(-1); });
    connect(m_down, &QToolButton::clicked, this, [this] { m_view.movePage(1); });
    connect(m_duplicate, &QToolButton::clicked, this, [this] {
        // The page is read at the click, so the button acts on the page selected then, and does
        // nothing without one.
        if (const std::optional<QUuid> page = m_view.state().pageID())
            m_view.duplicatePage(*page);
    });
    connect(m_delete, &QToolButton::clicked, this, [this] { m_view.deletePage(); });
    layout->addWidget(m_add);
    layout->addWidget(m_up);
    layout->addWidget(m_down);
    layout->addStretch(1);
    layout->addWidget(m_duplicate);
    layout->addWidget(m_delete);
    return bar;
}

// Builds the menu on first use and reuses it for later rows, changing only the identifier its
// action carries. The action thus duplicates the page of the row it was opened for, without
// consulting the state's selected page.
QMenu* SiteNavigator::rowMenu(int row)
{
    if (!m_rowMenu) {
        m_rowMenu = new QMenu(this);
        QAction* duplicate = m_rowMenu->addAction(QStringLiteral("Duplicate Page"));
        connect(duplicate, &QAction::triggered, this,
                [this, duplicate] { m_view.duplicatePage(duplicate->data().value<QUuid>()); });
    }
    // The row's page, captured by identifier: the list may change before the choice.
    m_rowMenu->actions().first()->setData(QVariant::fromValue(m_model->pageID(row)));
    return m_rowMenu;
}

void SiteNavigator::websiteChanged()
{
    const Website& site = m_view.site();
    if (m_title->text() != site.title)
        m_title->setText(site.title);
    // The rows must be up to date before the selected page's row is looked up among them.
    m_model->setPages(site.pages);
    selectPageRow();
    updatePageBar();
}

void SiteNavigator::selectPageRow()
{
    const std::optional<QUuid> page = m_view.state().pageID();
    // No page in the state, or one that is not in the list, gives an invalid index, which clears
    // the selection below.
    const std::optional<int> row = page ? m_model->rowOf(*page) : std::nullopt;
    QItemSelectionModel* selection = m_list->selectionModel();
    const QModelIndex wanted = row ? m_model->index(*row) : QModelIndex();
    // Both the current row and its selection are compared, because a row can be current without
    // being selected: a Ctrl-click on the selected row leaves it so. With an invalid index both
    // sides of the second test are false and count as equal.
    if (selection->currentIndex() == wanted && selection->isSelected(wanted) == wanted.isValid())
        return;
    // The calls below emit selectionChanged before they return; without the flag rowSelected()
    // would handle that as the user's choice and write to the state.
    m_selectingRow = true;
    if (wanted.isValid())
        selection->setCurrentIndex(wanted, QItemSelectionModel::ClearAndSelect);
    else
        selection->clear();
    m_selectingRow = false;
}

void SiteNavigator::rowSelected()
{
    if (m_selectingRow)
        return;
    const QModelIndexList rows = m_list->selectionModel()->selectedRows();
    if (rows.isEmpty()) {
        // The list never leaves the selected page unselected on its own.
        selectPageRow();
        return;
    }
    // The list allows a single selection, so the first row is the only one. The page bar follows
    // through the state's changed signal.
    m_view.state().setPageID(m_model->pageID(rows.first().row()));
}

// Without an index only adding a page stays possible. With three pages and index 2, up is enabled,
// but down is not, since 2 + 1 < 3 fails. Delete needs at least two pages, so the button cannot
// remove the last one.
void SiteNavigator::updatePageBar()
{
    const std::optional<qsizetype> index = m_view.pageIndex();
    const qsizetype count = m_view.site().pages.size();
    m_up->setEnabled(index && *index > 0);
    m_down->setEnabled(index && *index + 1 < count);
    m_duplicate->setEnabled(index.has_value());
    m_delete->setEnabled(index && count >= 2);
}

} // namespace tovalen
