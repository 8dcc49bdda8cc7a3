/*
 * Keeps a flat list of page rows in step with a website's pages through incremental edits.
 * setPages() first asks which positions changed, and mends those in place if the identifiers there
 * stayed. Otherwise it compares whole lists, removes the rows no longer wanted and then places the
 * rest from the top. Views hear of each edit through the matching begin/end pair or dataChanged().
 * rowOf() remembers its last answer, so edits that shift rows must drop that memory.
 */
#include "window/PageListModel.h"

#include "widgets/EditorIcons.h"

#include <QApplication>
#include <QHash>
#include <QMimeData>
#include <QPalette>
#include <QSet>

namespace tovalen {

PageListModel::PageListModel(DragToken dragToken, QObject* parent)
    : QAbstractListModel(parent), m_dragToken(std::move(dragToken)),
      m_shownIcon(editorIcon(QStringLiteral("text-x-generic"))),
      m_hiddenIcon(
          editorSymbol(QStringLiteral("view-conceal"), QApplication::palette().color(QPalette::Text)))
{}

// Counts repeats of an identifier while walking the pages, so keys stay unique even where
// identifiers do not: pages A, B, A give the keys (A, 0), (B, 0), (A, 1).
QList<PageListModel::Row> PageListModel::rowsOf(const PageList& pages)
{
    QList<Row> rows;
    rows.reserve(pages.size());
    QHash<QUuid, int> seen;
    for (const Page& page : pages) {
        const int occurrence = seen[page.id]++;
        rows.append(Row{Key{page.id, occurrence}, page.shownTitle(), page.isInNavigation()});
    }
    return rows;
}

qsizetype PageListModel::indexOfKey(const Key& key, qsizetype from) const
{
    for (qsizetype i = from; i < m_rows.size(); ++i) {
        if (m_rows[i].key == key)
            return i;
    }
    return -1;
}

// The order of the identifiers gives the rows' keys, the title the shown title.
bool PageListModel::shownAlike(const Page& first, const Page& second)
{
    return first.id == second.id && first.title == second.title &&
           first.isInNavigation() == second.isInNavigation();
}

void PageListModel::setPages(const PageList& pages)
{
    const std::optional<QList<qsizetype>> changed = m_shownPages.changesTo(pages);
    if (changed && changed->isEmpty())
        return;
    // The counts must match before a position in the pages can stand for the same position in the
    // rows. When mending is refused, the full comparison below takes over.
    if (changed && m_rows.size() == pages.size() && mendRows(pages, *changed))
        return;
    const QList<Row> wanted = rowsOf(pages);
    if (wanted == m_rows)
        return;
    // An empty wanted list has already returned above as equal, so the last row number below is at
    // least 0.
    if (m_rows.isEmpty()) {
        // The first fill: one insertion, where row by row the view would lay out a
        // thousand times for a big site.
        beginInsertRows(QModelIndex(), 0, int(wanted.size()) - 1);
        m_rows = wanted;
        m_foundRow.reset();
        endInsertRows();
        return;
    }
    // Removal comes first, so that each row left has a place in the wanted list and placing leaves
    // no extras at the end. From A, B, C to C, A, D: B is removed, C moves to row 0, A already
    // fits and D is inserted at row 2.
    removeRowsNotIn(wanted);
    placeRows(wanted);
    // A row asked for while the rows changed was found among rows that have changed since.
    m_foundRow.reset();
}

bool PageListModel::mendRows(const PageList& pages, const QList<qsizetype>& changed)
{
    // Pages that keep their identifiers keep their rows' keys and places.
    for (const qsizetype index : changed) {
        // All identifiers are checked before the first row is written, so a refusal leaves the
        // rows untouched.
        if (m_rows[index].key.id != pages[index].id)
            return false;
    }
    for (const qsizetype index : changed) {
        const Row row{m_rows[index].key, pages[index].shownTitle(), pages[index].isInNavigation()};
        if (row == m_rows[index])
            continue;
        // m_foundRow may stay: neither keys nor positions change here.
        m_rows[index] = row;
        // The loop variable hides the method index(), hence the explicit this.
        const QModelIndex mended = this->index(int(index));
        Q_EMIT dataChanged(mended, mended);
    }
    return true;
}

void PageListModel::removeRowsNotIn(const QList<Row>& wanted)
{
    QSet<QPair<QUuid, int>> keep;
    for (const Row& row : wanted)
        keep.insert({row.key.id, row.key.occurrence});
    // Going from the end keeps the positions still to be visited valid after a removal.
    for (qsizetype i = m_rows.size() - 1; i >= 0; --i) {
        if (keep.contains({m_rows[i].key.id, m_rows[i].key.occurrence}))
            continue;
        beginRemoveRows(QModelIndex(), int(i), int(i));
        m_rows.removeAt(i);
        // Forgotten before the end call, whose signal can make a listener ask rowOf() at once.
        m_foundRow.reset();
        endRemoveRows();
    }
}

void PageListModel::placeRows(const QList<Row>& wanted)
{
    // Before step i, rows 0 to i - 1 already hold the wanted keys, so a missing key need only be
    // searched for after row i.
    for (qsizetype i = 0; i < wanted.size(); ++i) {
        if (i < m_rows.size() && m_rows[i].key == wanted[i].key) {
            // Fall through to the content check below.
        } else if (const qsizetype from = indexOfKey(wanted[i].key, i + 1); from >= 0) {
            // Rows move only upwards here, from > i, so Qt's "insert before" destination and the
            // target of QList::move() are the same number.
            beginMoveRows(QModelIndex(), int(from), int(from), QModelIndex(), int(i));
            m_rows.move(from, i);
            m_foundRow.reset();
            endMoveRows();
        } else {
            beginInsertRows(QModelIndex(), int(i), int(i));
            m_rows.insert(i, wanted[i]);
            m_foundRow.reset();
            endInsertRows();
            continue;
        }
        // A row that was kept or moved may still carry an old title or navigation state.
        if (m_rows[i] != wanted[i]) {
            m_rows[i] = wanted[i];
            const QModelIndex changed = index(int(i));
            Q_EMIT dataChanged(changed, changed);
        }
    }
}

std::optional<int> PageListModel::rowOf(const QUuid& pageID) const
{
    if (m_foundRow && m_foundRow->first == pageID)
        return m_foundRow->second;
    const qsizetype row = indexOfKey(Key{pageID, 0}, 0);
    // A miss is remembered too: the inner optional is then empty, while an empty outer one means
    // nothing was looked up.
    m_foundRow.emplace(pageID, row < 0 ? std::nullopt : std::optional<int>(int(row)));
    return m_foundRow->second;
}

int PageListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant PageListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Row& row = m_rows[index.row()];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return row.title;
    case Qt::DecorationRole:
        return row.inNavigation ? m_shownIcon : m_hiddenIcon;
    case Qt::ToolTipRole:
        return row.inNavigation ? QStringLiteral("Shown in site navigation")
                                : QStringLiteral("Hidden from site navigation; still included in export");
    case PageIDRole:
        return QVariant::fromValue(row.key.id);
    default:
        return {};
    }
}

Qt::ItemFlags PageListModel::flags(const QModelIndex& index) const
{
    // The invalid index stands for the area outside the rows, where drops are taken as well.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
}

QStringList PageListModel::mimeTypes() const
{
    return {QStringLiteral("text/plain")};
}

QMimeData* PageListModel::mimeData(const QModelIndexList& indexes) const
{
    // A token names one page, so other selections give no data, and Qt then starts no drag.
    if (indexes.size() != 1 || !indexes.first().isValid())
        return nullptr;
    auto* data = new QMimeData;
    data->setText(m_dragToken(pageID(indexes.first().row())));
    return data;
}

} // namespace tovalen
