/*
 * Lets the user pick one stored image from a filterable grid and hands it to callbacks that do the
 * actual work. The constructor builds the widgets, connects them and calls refresh, which brings
 * the filter choices, rows, count, grid selection and buttons in line with the copied website. New
 * content arrives through setContent and takes the same path. The chosen image is kept in
 * m_selectedID; the view's own selection only follows it, and m_applyingSelection tells changes
 * made by the code from those made by the user.
 */
#include "sheets/AssetBrowser.h"

#include "common/CountText.h"
#include "common/UuidText.h"
#include "sheets/AssetCellDelegate.h"
#include "sheets/AssetListModel.h"
#include "sheets/AssetListing.h"
#include "widgets/AssetThumbnailCache.h"
#include "widgets/EditorEmptyState.h"
#include "widgets/EditorTextStyles.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tovalen {

namespace {

// A column is at least this wide unless the grid itself is narrower. The two gaps are part of the
// grid pitch that layOutGrid works out, not extra spacing.
constexpr int assetGridMinimumColumn = 170;
constexpr int assetGridRowGap = 16;
constexpr int assetGridColumnGap = 12;
constexpr int assetGridPadding = 2;

// Clears autoDefault, which Qt turns on for push buttons in a dialog; with it, Return would press
// whichever button has the focus instead of the one default, Add to Page. The button has no parent
// until its row joins the dialog's layout.
QPushButton* assetSheetButton(const QString& label, const QString& help = QString())
{
    auto* button = new QPushButton(label);
    button->setAutoDefault(false);
    button->setToolTip(help);
    return button;
}

} // namespace

AssetBrowser::AssetBrowser(const Website& site, bool canReplace, bool canSetBackground,
                           AssetBrowserActions actions, QWidget* parent)
    : QDialog(parent), m_site(site), m_canReplace(canReplace), m_canSetBackground(canSetBackground),
      m_actions(std::move(actions)), m_filter(AssetListing::allFilter)
{
    setWindowTitle(QStringLiteral("Site Images"));
    setFixedSize(680, 560);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(16);
    layout->addLayout(makeTitleRow());
    auto* description = new QLabel(QStringLiteral(
        "Reuse an image on the current page, or replace the selected image. Stored image data is shared."));
    description->setTextFormat(Qt::PlainText);
    description->setWordWrap(true);
    EditorTextStyles::makeSecondary(*description);
    layout->addWidget(description);
    layout->addLayout(makeFilterRow());
    layout->addWidget(makeGridArea(), 1);
    makeButtonRows(layout);
    // Uses the buttons and the grid's selection model, so it has to follow the make functions.
    connectActions();
    refresh();
    m_grid->setFocus();
}

QLayout* AssetBrowser::makeTitleRow()
{
    auto* row = new QHBoxLayout;
    auto* title = new QLabel(QStringLiteral("Site Images"));
    title->setTextFormat(Qt::PlainText);
    title->setFont(EditorTextStyles::title2(*title));
    row->addWidget(title);
    row->addStretch(1);
    m_import = assetSheetButton(QStringLiteral("Import Images…"),
                                QStringLiteral("Select one or more PNG or JPEG images for the library"));
    row->addWidget(m_import);
    return row;
}

QLayout* AssetBrowser::makeFilterRow()
{
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("Show"));
    label->setTextFormat(Qt::PlainText);
    row->addWidget(label);
    m_filterPicker = new QComboBox;
    // refreshFilterPicker adds and renames page entries later, so the width must follow the
    // contents and not those of the first showing.
    m_filterPicker->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_filterPicker->setAccessibleName(QStringLiteral("Show"));
    label->setBuddy(m_filterPicker);
    row->addWidget(m_filterPicker);
    m_count = new QLabel;
    m_count->setTextFormat(Qt::PlainText);
    m_count->setFont(EditorTextStyles::caption(*m_count));
    EditorTextStyles::makeSecondary(*m_count);
    row->addWidget(m_count);
    row->addStretch(1);
    return row;
}

// The grid and the empty state share one stack, and refresh picks which of them shows. The order
// of the steps counts: the delegate needs the model, and layOutGrid needs both the grid and the
// delegate.
QWidget* AssetBrowser::makeGridArea()
{
    m_gridArea = new QStackedWidget;
    m_model = new AssetListModel(this);
    m_grid = new QListView;
    m_grid->setViewMode(QListView::IconMode);
    m_grid->setMovement(QListView::Static);
    m_grid->setResizeMode(QListView::Adjust);
    m_grid->setWrapping(true);
    // The delegate gives one size for all cells, so the view need not measure each. Spacing is
    // zero because the grid size already holds the gaps.
    m_grid->setUniformItemSizes(true);
    m_grid->setSpacing(0);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // A permanent scroll bar keeps the viewport width the same for few and many images, so the
    // columns do not shift as rows come and go.
    m_grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_grid->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_grid->setFrameShape(QFrame::NoFrame);
    m_gridArea->setContentsMargins(assetGridPadding, assetGridPadding, assetGridPadding, assetGridPadding);
    m_grid->setAccessibleName(QStringLiteral("Site images"));
    // The delegate asks for the identifier each time it paints, so it holds no copy that could go
    // stale.
    m_delegate = new AssetCellDelegate(
        *m_model, [this] { return m_selectedID; }, this);
    m_grid->setItemDelegate(m_delegate);
    m_grid->setModel(m_model);
    // The column width depends on the viewport, which can change size without the dialog doing so;
    // eventFilter catches that.
    m_grid->viewport()->installEventFilter(this);
    m_gridArea->addWidget(m_grid);
    m_empty = makeEditorEmptyState(QStringLiteral("image-x-generic"), QStringLiteral("No images to show"),
                                   QStringLiteral("Choose another filter or import images."));
    m_gridArea->addWidget(m_empty);
    layOutGrid();
    return m_gridArea;
}

void AssetBrowser::makeButtonRows(QVBoxLayout* into)
{
    auto* removeRow = new QHBoxLayout;
    m_remove = assetSheetButton(
        QStringLiteral("Remove from Library"),
        QStringLiteral(
            "Remove an unused image from this site. Undo can restore it; the original file is unchanged."));
    QPalette destructive = m_remove->palette();
    // Disabled, it looks like every other disabled button.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        destructive.setColor(group, QPalette::ButtonText, QColor(0xc0, 0x1c, 0x28));
    m_remove->setPalette(destructive);
    removeRow->addWidget(m_remove);
    m_removeNote = new QLabel;
    m_removeNote->setTextFormat(Qt::PlainText);
    m_removeNote->setFont(EditorTextStyles::caption(*m_removeNote));
    m_removeNote->setWordWrap(true);
    EditorTextStyles::makeSecondary(*m_removeNote);
    removeRow->addWidget(m_removeNote, 1);
    into->addLayout(removeRow);

    auto* backgroundRow = new QHBoxLayout;
    m_background = assetSheetButton(QStringLiteral("Use as Section Background"));
    backgroundRow->addWidget(m_background);
    backgroundRow->addStretch(1);
    into->addLayout(backgroundRow);

    auto* bottom = new QHBoxLayout;
    m_close = assetSheetButton(QStringLiteral("Close"));
    bottom->addWidget(m_close);
    bottom->addStretch(1);
    m_favicon = assetSheetButton(QStringLiteral("Use as Favicon"),
                                 QStringLiteral("Use this image as the browser tab icon for every page"));
    bottom->addWidget(m_favicon);
    m_replace = assetSheetButton(QStringLiteral("Replace Selected Image"));
    bottom->addWidget(m_replace);
    m_add = assetSheetButton(QStringLiteral("Add to Page"));
    m_add->setDefault(true);
    bottom->addWidget(m_add);
    into->addLayout(bottom);
}

void AssetBrowser::connectActions()
{
    connect(m_import, &QPushButton::clicked, this, [this] {
        if (m_actions.importNew)
            m_actions.importNew();
    });
    connect(m_remove, &QPushButton::clicked, this, [this] {
        // Checked again at the click, which also makes sure that m_selectedID holds a value for
        // the next line.
        if (!AssetListing::canRemove(m_site, m_selectedID))
            return;
        // A copy, so the identifier stays valid even if the callback leads to another selection
        // while it runs.
        const QString id = *m_selectedID;
        if (m_actions.remove)
            m_actions.remove(id);
        m_selectedID.reset();
        refresh();
    });
    connect(m_background, &QPushButton::clicked, this, [this] {
        if (m_canSetBackground)
            runWithSelected(m_actions.setBackground);
    });
    connect(m_close, &QPushButton::clicked, this, &AssetBrowser::reject);
    connect(m_favicon, &QPushButton::clicked, this, [this] { runWithSelected(m_actions.setFavicon); });
    connect(m_replace, &QPushButton::clicked, this, [this] {
        // The lambda is itself a non-empty function, so runWithSelected could not notice a missing
        // `use`; it is tested here first.
        if (m_canReplace && m_actions.use)
            runWithSelected([this](const MediaAsset& asset) { m_actions.use(asset, true); });
    });
    connect(m_add, &QPushButton::clicked, this, [this] {
        if (m_actions.use)
            runWithSelected([this](const MediaAsset& asset) { m_actions.use(asset, false); });
    });
    // The signal comes only from the user's choice, also when the current entry is picked again;
    // chooseFilter ignores that repeat.
    connect(m_filterPicker, &QComboBox::activated, this,
            [this](int index) { chooseFilter(m_filterPicker->itemData(index).toString()); });
    // Setting the model gives the view a new selection model, so this connection must be made
    // after makeGridArea has done so.
    connect(m_grid->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &AssetBrowser::gridSelectionChanged);
    // The cache serves the whole application and may report images that have no row here; the
    // model skips those.
    connect(&AssetThumbnailCache::application(), &AssetThumbnailCache::thumbnailReady, m_model,
            &AssetListModel::thumbnailReady);
}

// The action gets a local copy of the asset, which stays valid if the action leads to setContent
// and m_site is replaced meanwhile. Nothing happens without a stored selection or with an empty
// callback.
void AssetBrowser::runWithSelected(const std::function<void(const MediaAsset&)>& action)
{
    const std::optional<MediaAsset> asset = selected();
    if (asset && action)
        action(*asset);
}

// Keeps the filter and the selection. If the selected image is gone, selected() gives nothing and
// the buttons turn off, but the identifier stays and counts again should the image come back.
void AssetBrowser::setContent(const Website& site, bool canReplace, bool canSetBackground)
{
    m_site = site;
    m_canReplace = canReplace;
    m_canSetBackground = canSetBackground;
    refresh();
}

std::optional<MediaAsset> AssetBrowser::selected() const
{
    if (!m_selectedID)
        return std::nullopt;
    const auto found = m_site.assets.constFind(*m_selectedID);
    if (found == m_site.assets.cend())
        return std::nullopt;
    return *found;
}

// Unlike setContent, a new filter drops the selection; choosing the current one again returns
// early and leaves it alone.
void AssetBrowser::chooseFilter(const QString& value)
{
    if (value == m_filter)
        return;
    m_filter = value;
    m_selectedID.reset();
    refresh();
}

// The identifier is not checked. One outside the filter gets no highlight but still enables the
// buttons if the image is stored; an unknown one leaves them disabled.
void AssetBrowser::selectAsset(const QString& assetID)
{
    m_selectedID = assetID;
    applySelectionToGrid();
    updateButtons();
}

QList<MediaAsset> AssetBrowser::shownAssets() const
{
    QList<MediaAsset> assets;
    for (int row = 0; row < m_model->rowCount(); ++row)
        assets.append(m_model->asset(row));
    return assets;
}

// The rows must be in place before applySelectionToGrid looks for the selected one among them.
void AssetBrowser::refresh()
{
    refreshFilterPicker();
    const QList<MediaAsset> assets = AssetListing::filtered(m_site, m_filter);
    // Rows going away move the grid's own selection; ours is the identifier.
    m_applyingSelection = true;
    m_model->setAssets(m_site, assets);
    m_applyingSelection = false;
    m_count->setText(countText(assets.size(), QStringLiteral("image"), QStringLiteral("images")));
    m_gridArea->setCurrentWidget(assets.isEmpty() ? m_empty : static_cast<QWidget*>(m_grid));
    applySelectionToGrid();
    updateButtons();
}

// Updates the entries without clearing the picker: surplus ones are cut from the end, the rest
// rewritten, missing ones appended. When the second of three pages goes, five entries become four
// and index 3 changes from the second page to the third.
void AssetBrowser::refreshFilterPicker()
{
    const QSignalBlocker blocker(m_filterPicker);
    QList<std::pair<QString, QString>> choices = {
        {QStringLiteral("All images"), AssetListing::allFilter},
        {QStringLiteral("Unused images"), AssetListing::unusedFilter}};
    for (const Page& page : m_site.pages)
        choices.append({QStringLiteral("On page: ") + page.shownTitle(), uuidText(page.id)});
    while (m_filterPicker->count() > choices.size())
        m_filterPicker->removeItem(m_filterPicker->count() - 1);
    for (qsizetype index = 0; index < choices.size(); ++index) {
        const auto& [text, value] = choices[index];
        if (index >= m_filterPicker->count()) {
            m_filterPicker->addItem(text, value);
            continue;
        }
        m_filterPicker->setItemText(int(index), text);
        m_filterPicker->setItemData(int(index), value);
    }
    // Rewriting can put another value at the current index, so the entry is found again by its
    // value. A filter for a deleted page gives -1, which leaves the picker without a choice.
    m_filterPicker->setCurrentIndex(m_filterPicker->findData(m_filter));
}

// Makes the view follow m_selectedID. The flag keeps gridSelectionChanged from taking this for a
// click, which would call back into here.
void AssetBrowser::applySelectionToGrid()
{
    m_applyingSelection = true;
    const int row = m_selectedID ? m_model->rowOf(*m_selectedID) : -1;
    if (row >= 0)
        m_grid->selectionModel()->setCurrentIndex(m_model->index(row), QItemSelectionModel::ClearAndSelect);
    else
        m_grid->selectionModel()->clearSelection();
    m_applyingSelection = false;
    // The delegate draws the outline from m_selectedID, not from the view's selection, so the
    // visible cells are redrawn in any case.
    m_grid->viewport()->update();
}

void AssetBrowser::gridSelectionChanged()
{
    if (m_applyingSelection)
        return;
    // An empty selection does not clear m_selectedID; applySelectionToGrid then puts the highlight
    // back.
    const QModelIndexList chosen = m_grid->selectionModel()->selectedIndexes();
    if (!chosen.isEmpty())
        m_selectedID = chosen.first().data(AssetListModel::AssetIDRole).toString();
    applySelectionToGrid();
    updateButtons();
}

void AssetBrowser::updateButtons()
{
    // True only while the image is still stored, not merely when an identifier is set.
    const bool hasSelection = selected().has_value();
    m_remove->setEnabled(AssetListing::canRemove(m_site, m_selectedID));
    m_removeNote->setText(AssetListing::removeNote(m_site, m_selectedID));
    m_background->setEnabled(hasSelection && m_canSetBackground);
    m_favicon->setEnabled(hasSelection);
    m_replace->setEnabled(hasSelection && m_canReplace);
    m_add->setEnabled(hasSelection);
}

// Fits as many whole columns as the minimum allows and shares the width among them. With 620
// pixels, 620 / 170 gives 3 columns of 206 each, and the cell is 206 - 12 = 194 wide. Rounding
// down leaves 2 pixels over, so the third column still fits. The lower bounds of 1 prevent a
// division by zero and a grid without columns.
void AssetBrowser::layOutGrid()
{
    const int available = std::max(1, m_grid->viewport()->width());
    const int columns = std::max(1, available / assetGridMinimumColumn);
    const int columnWidth = available / columns;
    const QSize cell = AssetCellDelegate::cellSize(columnWidth - assetGridColumnGap, *m_grid);
    m_delegate->setCellSize(cell);
    m_grid->setGridSize(QSize(columnWidth, cell.height() + assetGridRowGap));
}

void AssetBrowser::reject()
{
    // The presenter closes the sheet once its flag is cleared.
    if (m_actions.close)
        m_actions.close();
}

void AssetBrowser::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    layOutGrid();
}

// Only watches: the event goes on to the base class, so the view still handles its own resize.
bool AssetBrowser::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_grid->viewport() && event->type() == QEvent::Resize)
        layOutGrid();
    return QDialog::eventFilter(watched, event);
}

} // namespace tovalen
