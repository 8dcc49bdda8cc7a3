#pragma once

#include <QListView>
#include <QUuid>
#include <functional>

namespace tovalen {

class EditorView;

// The page list: one row per page, dragged by its token. A drop on a row is the
// editor's reorder drop onto that page; a drop between rows moves the dragged
// page to land before the row there (or last, below all rows). Both resolve the
// page from the token when the drop happens.
class PageListView : public QListView
{
    Q_OBJECT
public:
    PageListView(EditorView& view, QWidget* parent = nullptr);

    // Offers the context menu of the row at `row`.
    void setShowRowMenu(std::function<void(int row, const QPoint& globalPos)> show)
    {
        m_showRowMenu = std::move(show);
    }

protected:
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QList<int>& roles = QList<int>()) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // Where a drop at `pos` goes: onto a row (`onRow`), or between rows before `row`.
    struct DropPlace
    {
        int row = 0;
        bool onRow = false;
    };
    DropPlace dropPlace(const QPoint& pos) const;
    bool drop(const QStringList& items, const DropPlace& place);

    EditorView& m_view;
    std::function<void(int, const QPoint&)> m_showRowMenu;
};

} // namespace tovalen
