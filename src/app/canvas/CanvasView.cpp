#include "canvas/CanvasView.h"

#include "canvas/CanvasAccessibility.h"
#include "canvas/CanvasContextMenu.h"
#include "canvas/CanvasScrollLayout.h"
#include "canvas/CanvasTextItem.h"
#include "canvas/CanvasZoom.h"
#include "canvas/ComponentCellItem.h"
#include "canvas/PageItem.h"
#include "canvas/SectionBandItem.h"
#include "editor/EditorView.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QGraphicsScene>
#include <QLoggingCategory>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStyle>
#include <cmath>

namespace tovalen {

Q_LOGGING_CATEGORY(canvasLog, "tovalen.canvas", QtWarningMsg)

namespace {

// Rounds of one refresh: a sync that asks for another is the usual one more, while
// the text that took the focus selects its component; far more than that is an item
// that asks at every sync, and the rest waits for the event loop.
constexpr int mostRefreshRounds = 16;

// Secondary text on the page: the page's default text colour, faded.
QColor canvasSecondaryText()
{
    QColor color(0x24, 0x30, 0x42);
    color.setAlphaF(0.6);
    return color;
}

} // namespace

CanvasView::CanvasView(EditorView& view, QWidget* parent, CanvasImageCache::Decode decode)
    : QGraphicsView(parent), m_view(view), m_images(std::move(decode))
{
    CanvasAccessibility::install();
    m_scene = new QGraphicsScene(this);
    m_page = new PageItem(view);
    m_scene->addItem(m_page);
    m_page->setPos(pageLeft, pageMargin);
    setScene(m_scene);
    setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    setFrameShape(QFrame::NoFrame);
    setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    setBackgroundBrush(palette().color(QPalette::Mid));
    setTransformationAnchor(QGraphicsView::NoAnchor);
    setResizeAnchor(QGraphicsView::NoAnchor);

    connect(&view, &EditorView::websiteChanged, this, &CanvasView::refresh);
    connect(m_page, &PageItem::contentHeightChanged, this, &CanvasView::followContentHeight);
    connect(&view, &EditorView::keyboardToCanvasRequested, this, &CanvasView::takeKeyboard);
    connect(&view.state(), &EditorState::changed, this, [this](EditorState::Field field) {
        switch (field) {
        case EditorState::Field::PageID:
        case EditorState::Field::SectionID:
        case EditorState::Field::ComponentID:
        case EditorState::Field::Device:
        case EditorState::Field::PhoneMenuOpen:
        case EditorState::Field::FitCanvas:
        case EditorState::Field::AdjustingCropID:
            refresh();
            break;
        case EditorState::Field::IssueScrollToken:
            scrollToSelectedComponent();
            break;
        default:
            break;
        }
    });
    refresh();
}

void CanvasView::setIssueComponentIDs(const QSet<QUuid>& ids)
{
    if (ids == m_issueComponentIDs)
        return;
    m_issueComponentIDs = ids;
    refresh();
}

CanvasSyncContext CanvasView::syncContext()
{
    const Website& site = m_view.site();
    CanvasSyncContext context;
    context.drawing.site = &site;
    context.drawing.viewportWidth = m_view.viewportWidth();
    context.drawing.desktopWidth = std::max(site.effectiveContentWidth() + 80, 1100.0);
    context.drawing.phone = m_view.state().device() == EditorDevice::Phone;
    context.drawing.images = &m_images;
    context.drawing.secondaryText = canvasSecondaryText();
    context.sectionID = m_view.state().sectionID();
    context.componentID = m_view.state().componentID();
    context.adjustingCropID = m_view.state().adjustingCropID();
    context.issueComponentIDs = m_issueComponentIDs;
    context.accent = palette().color(QPalette::Highlight);
    context.drawingKey = {site.styles(), context.drawing.viewportWidth, context.drawing.desktopWidth,
                          site.assets.keys()};
    return context;
}

void CanvasView::refresh()
{
    // A sync inside another would meet the items that one is still making, and a layout
    // inside a sync would ask them their size: the change is synced after the running one.
    if (m_refreshing || m_layingOut) {
        m_refreshPending = true;
        return;
    }
    {
        const QScopedValueRollback refreshing(m_refreshing, true);
        int rounds = 0;
        do {
            if (++rounds > mostRefreshRounds) {
                qCWarning(canvasLog) << "The canvas was asked for another refresh at each of"
                                     << mostRefreshRounds << "syncs in a row; the next one waits.";
                layoutScene();
                break;
            }
            m_refreshPending = false;
            {
                const QScopedValueRollback syncing(m_syncing, true);
                m_page->sync(m_view.selectedPage(), syncContext());
            }
            // A text that took the focus during the sync selects its component now: the
            // scene is whole, and the change it makes is synced in the next round.
            runPostponed();
            if (!m_refreshPending)
                layoutScene();
        } while (m_refreshPending);
    }
    // Left by the bound: later, so the window answers meanwhile.
    if (m_refreshPending)
        QMetaObject::invokeMethod(this, &CanvasView::refresh, Qt::QueuedConnection);
}

bool CanvasView::postponeWhileSyncing(QGraphicsObject& item, std::function<void()> step)
{
    const QGraphicsScene* scene = item.scene();
    if (!scene)
        return false;
    for (QGraphicsView* view : scene->views()) {
        auto* canvas = qobject_cast<CanvasView*>(view);
        if (canvas && canvas->m_syncing) {
            canvas->m_postponed.append({QPointer<QGraphicsObject>(&item), std::move(step)});
            return true;
        }
    }
    return false;
}

void CanvasView::runPostponed()
{
    while (!m_postponed.isEmpty()) {
        const auto [item, step] = m_postponed.takeFirst();
        if (item)
            step();
    }
}

void CanvasView::followContentHeight()
{
    // Laid out now, before anything is painted and before the text control scrolls to
    // its caret: the scene must already reach it.
    if (!m_syncing && !m_layingOut)
        layoutScene();
}

void CanvasView::layoutScene()
{
    {
        const QScopedValueRollback layingOut(m_layingOut, true);
        placeScene();
    }
    // A refresh asked for while a resize or a text's new height laid the scene out.
    if (m_refreshPending && !m_refreshing && !m_layingOut)
        refresh();
}

void CanvasView::placeScene()
{
    const CanvasZoom zoom{m_view.viewportWidth(), false, m_view.state().fitCanvas()};
    const double contentHeight = m_page->layoutContent(zoom.viewportWidth);
    // The whole area, whatever scroll bars show now: what they leave of it depends on
    // this very choice.
    const CanvasScrollLayout layout = CanvasScrollLayout::choose(zoom, contentsRect().size(), scrollBarExtent(),
                                                                 contentHeight + 2 * pageMargin);
    m_scale = layout.scale;
    setTransform(QTransform::fromScale(m_scale, m_scale));
    // The page's background reaches the bottom of the view.
    m_page->extendTo(std::max(0.0, layout.viewport.height() / m_scale - 2 * pageMargin));
    m_scene->setSceneRect(0, 0, zoom.canvasWidth(), m_page->height() + 2 * pageMargin);
    // Last, so that the viewport they leave finds the scene already in its place.
    setVerticalScrollBarPolicy(layout.verticalBar ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(layout.horizontalBar ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    // Before it is first shown the view scrolls to wherever Qt's own centring of the
    // scene takes it; a page the user has not seen yet starts at its top left.
    if (!isVisible()) {
        verticalScrollBar()->setValue(verticalScrollBar()->minimum());
        horizontalScrollBar()->setValue(horizontalScrollBar()->minimum());
    }
    reportPictureSizes();
}

int CanvasView::scrollBarExtent() const
{
    // Scroll bars that only float over the content while scrolling take no room.
    if (style()->styleHint(QStyle::SH_ScrollBar_Transient, nullptr, verticalScrollBar()))
        return 0;
    return verticalScrollBar()->sizeHint().width();
}

void CanvasView::reportPictureSizes()
{
    // Merged in page order: of two reports for one identifier the later one stays.
    // The state tells its listeners only when the merged map differs from the last.
    EditorState::ImageSizes sizes;
    for (const SectionBandItem* band : m_page->bands()) {
        for (const ComponentCellItem* cell : band->cells()) {
            if (const std::optional<QSizeF> size = cell->pictureSize())
                sizes.insert(cell->component().id, *size);
        }
    }
    m_view.state().setImageDisplaySizes(std::move(sizes));
}

QPoint CanvasView::viewportPoint(const QPointF& pagePoint) const
{
    // The pixel that covers the point, not the nearest pixel corner.
    const QPointF point = viewportTransform().map(m_page->mapToScene(pagePoint));
    return {int(std::floor(point.x())), int(std::floor(point.y()))};
}

void CanvasView::resizeEvent(QResizeEvent* event)
{
    QGraphicsView::resizeEvent(event);
    // During a sync the refresh lays the scene out once its items are finished.
    if (!m_syncing)
        layoutScene();
}

void CanvasView::mousePressEvent(QMouseEvent* event)
{
    if (QWidget* popup = QApplication::activePopupWidget()) {
        popup->close();
        // The list hands the keys back to its control as it closes.
        setFocus(Qt::MouseFocusReason);
    }
    QGraphicsView::mousePressEvent(event);
}

void CanvasView::contextMenuEvent(QContextMenuEvent* event)
{
    if (event->reason() == QContextMenuEvent::Keyboard) {
        // Where the key falls is no choice of the user's: without a selection, no menu.
        CanvasContextMenu::openForSelection(*this);
        event->accept();
        return;
    }
    QGraphicsView::contextMenuEvent(event);
}

CanvasTextItem* CanvasView::focusedTextItem() const
{
    QGraphicsItem* focused = scene()->focusItem();
    return focused ? qobject_cast<CanvasTextItem*>(focused->toGraphicsObject()) : nullptr;
}

ComponentCellItem* CanvasView::cellOf(const QUuid& componentID) const
{
    for (const SectionBandItem* band : m_page->bands()) {
        for (ComponentCellItem* cell : band->cells()) {
            if (cell->component().id == componentID)
                return cell;
        }
    }
    return nullptr;
}

void CanvasView::scrollToSelectedComponent()
{
    const std::optional<QUuid> componentID = m_view.state().componentID();
    if (!componentID)
        return;
    if (const ComponentCellItem* cell = cellOf(*componentID))
        centerOn(cell);
}

} // namespace tovalen
