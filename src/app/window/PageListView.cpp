#include "window/PageListView.h"

#include "editor/DropItems.h"
#include "editor/EditorView.h"
#include "window/PageListModel.h"

#include <QContextMenuEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>

namespace tovalen {

PageListView::PageListView(EditorView& view, QWidget* parent) : QListView(parent), m_view(view)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::CopyAction);
    setUniformItemSizes(true);
}

void PageListView::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                               const QList<int>& roles)
{
    // Every row takes the size of the last one, so a change of any other row moves no
    // row. Qt's list lays all the rows out again after any change of data and then draws
    // every row in view, which on a site of thousands of pages each key typed into a
    // page's title would pay; the changed rows alone are drawn again instead.
    const int lastRow = model() ? model()->rowCount(rootIndex()) - 1 : -1;
    if (uniformItemSizes() && topLeft.parent() == rootIndex() && bottomRight.row() < lastRow) {
        QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
        return;
    }
    QListView::dataChanged(topLeft, bottomRight, roles);
}

void PageListView::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasText()) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void PageListView::dragMoveEvent(QDragMoveEvent* event)
{
    // Whether the drop is taken is decided when it happens, against the website then.
    if (event->mimeData()->hasText()) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

PageListView::DropPlace PageListView::dropPlace(const QPoint& pos) const
{
    const QModelIndex index = indexAt(pos);
    if (!index.isValid())
        return {model() ? model()->rowCount() : 0, false};
    const QRect rect = visualRect(index);
    const int edge = std::max(2, rect.height() / 4);
    if (pos.y() < rect.top() + edge)
        return {index.row(), false};
    if (pos.y() > rect.bottom() - edge)
        return {index.row() + 1, false};
    return {index.row(), true};
}

bool PageListView::drop(const QStringList& items, const DropPlace& place)
{
    auto* pages = qobject_cast<PageListModel*>(model());
    if (!pages)
        return false;
    if (place.onRow)
        return m_view.reorderDrop(items, QStringLiteral("page"), pages->pageID(place.row), std::nullopt);
    const std::optional<QUuid> dragged = m_view.draggedID(items, QStringLiteral("page"));
    if (!dragged)
        return false;
    const std::optional<int> from = pages->rowOf(*dragged);
    if (!from || place.row == *from || place.row == *from + 1)
        return false;
    m_view.movePageRows({*from}, place.row);
    return true;
}

void PageListView::dropEvent(QDropEvent* event)
{
    const bool taken = drop(dropTextItems(*event->mimeData()), dropPlace(event->position().toPoint()));
    if (taken) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
    stopAutoScroll();
    setState(NoState);
    viewport()->update();
}

void PageListView::contextMenuEvent(QContextMenuEvent* event)
{
    QModelIndex index =
        event->reason() == QContextMenuEvent::Keyboard ? currentIndex() : indexAt(event->pos());
    if (!index.isValid() || !m_showRowMenu)
        return;
    const QPoint at = event->reason() == QContextMenuEvent::Keyboard
                          ? viewport()->mapToGlobal(visualRect(index).center())
                          : event->globalPos();
    m_showRowMenu(index.row(), at);
}

} // namespace tovalen
