#pragma once

#include "canvas/CanvasImageCache.h"
#include "canvas/CanvasSyncContext.h"

#include <QGraphicsObject>
#include <QGraphicsView>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QUuid>
#include <functional>
#include <utility>

namespace tovalen {

class CanvasTextItem;

class EditorView;
class ComponentCellItem;
class PageItem;

// The edit-mode canvas: the selected page drawn at the device's width on the
// under-page background, scaled to the column at Fit and full size at 100 %,
// horizontally centred and starting at the top. The scene is kept and brought up
// to date in place after every change of the website or the window's state.
class CanvasView : public QGraphicsView
{
    Q_OBJECT
public:
    // Around the page: the handle band on the left, 24 on the other sides.
    static constexpr double pageLeft = 80;
    static constexpr double pageMargin = 24;

    explicit CanvasView(EditorView& view, QWidget* parent = nullptr,
                        CanvasImageCache::Decode decode = CanvasImageCache::decodeFile);

    void setIssueComponentIDs(const QSet<QUuid>& ids);
    // Syncs the scene with the website and state and lays it out. Asked for while the
    // scene is synced or laid out, it follows once that is over.
    void refresh();
    // While the canvas showing `item` syncs its scene, an item being made there is not
    // finished yet, and Qt may hand the focus to a text as it adds one: what an item would
    // tell the window then waits. Keeps `step` for the end of the sync, before the scene
    // is laid out (dropped if the item goes first), and answers true; answers false and
    // keeps nothing at any other time.
    static bool postponeWhileSyncing(QGraphicsObject& item, std::function<void()> step);

    PageItem* page() const { return m_page; }
    EditorView& editor() const { return m_view; }
    CanvasImageCache& images() { return m_images; }
    double zoomScale() const { return m_scale; }
    // The cell that shows the component, the first one when the identifier repeats.
    ComponentCellItem* cellOf(const QUuid& componentID) const;
    // The heading or text being edited: the text item that has the scene's focus.
    CanvasTextItem* focusedTextItem() const;
    // Takes the keyboard into the selected component: a table's selected cell, a
    // heading's or text's words with the caret at their end; else the canvas itself.
    void takeKeyboard();
    // Where a point of the page item shows in the viewport.
    QPoint viewportPoint(const QPointF& pagePoint) const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    // A press on the canvas closes a list left open in another control first, so the
    // text or cell pressed takes the keys: a window system's pointer grab would have
    // closed it, and without one the list kept the keys.
    void mousePressEvent(QMouseEvent* event) override;
    // The context-menu key opens the menu of the selection, beside it.
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    CanvasSyncContext syncContext();
    // Runs what items postponed during the sync, in the order they asked.
    void runPostponed();
    // Places the scene, then runs a refresh asked for meanwhile.
    void layoutScene();
    // Chooses the scale and the scroll bars from the view's whole area, then lays the
    // page out; a scroll bar appearing or going therefore never changes the choice.
    void placeScene();
    // A text on the page took another height by itself: an edit, or its layout's steps.
    void followContentHeight();
    // The room a scroll bar takes from the viewport.
    int scrollBarExtent() const;
    // Centres the selected component, after a site-check issue was opened.
    void scrollToSelectedComponent();
    // Tells the editor how large each picture is drawn.
    void reportPictureSizes();

    EditorView& m_view;
    CanvasImageCache m_images;
    QGraphicsScene* m_scene = nullptr;
    PageItem* m_page = nullptr;
    QSet<QUuid> m_issueComponentIDs;
    double m_scale = 1;
    // While the scene is synced or laid out, which lays out whatever changed height in it.
    bool m_syncing = false;
    bool m_layingOut = false;
    // From the start of a refresh to the end of its layout; and a refresh asked for meanwhile.
    bool m_refreshing = false;
    bool m_refreshPending = false;
    QList<std::pair<QPointer<QGraphicsObject>, std::function<void()>>> m_postponed;
};

} // namespace tovalen
