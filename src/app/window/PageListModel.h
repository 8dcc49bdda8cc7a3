#pragma once

#include "model/PagesSeen.h"

#include <QAbstractListModel>
#include <QIcon>
#include <QList>
#include <QUuid>
#include <functional>
#include <optional>

namespace tovalen {

// The rows of the page list, one per page, keyed by the page's identifier (and,
// for pages of a crafted file that share one, by which of them it is). An update
// inserts, removes, moves and changes rows in place and never resets, so the
// view's scroll position, focus and a running drag survive it.
class PageListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    static constexpr int PageIDRole = Qt::UserRole + 1;
    using DragToken = std::function<QString(const QUuid& pageID)>;

    explicit PageListModel(DragToken dragToken, QObject* parent = nullptr);

    // Reads only the pages that changed since the last call: typing into a page of a
    // big site leaves the rows as they are without making them again.
    void setPages(const PageList& pages);
    // The row of the first page with this identifier.
    std::optional<int> rowOf(const QUuid& pageID) const;
    QUuid pageID(int row) const { return m_rows.value(row).key.id; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDragActions() const override { return Qt::CopyAction; }

private:
    struct Key
    {
        QUuid id;
        int occurrence = 0;
        bool operator==(const Key&) const = default;
    };
    struct Row
    {
        Key key;
        QString title;
        bool inNavigation = true;
        bool operator==(const Row&) const = default;
    };
    static QList<Row> rowsOf(const PageList& pages);
    // Pages alike in what a row shows of them.
    static bool shownAlike(const Page& first, const Page& second);
    qsizetype indexOfKey(const Key& key, qsizetype from) const;
    // Brings the rows at `changed` in line with pages that kept their identifiers there,
    // touching no other row; false, changing nothing, when an identifier changed.
    bool mendRows(const PageList& pages, const QList<qsizetype>& changed);
    void removeRowsNotIn(const QList<Row>& wanted);
    void placeRows(const QList<Row>& wanted);

    DragToken m_dragToken;
    QList<Row> m_rows;
    // The pages the rows were made from, shared with the website until it changes.
    PagesSeen m_shownPages{shownAlike};
    // The row rowOf() found last, until the rows change: the navigator asks for the
    // selected page's row at every change of the website.
    mutable std::optional<std::pair<QUuid, std::optional<int>>> m_foundRow;
    QIcon m_shownIcon;
    QIcon m_hiddenIcon;
};

} // namespace tovalen
