/*
 * Stacks the page's items from header to footer and decides which of them need updating. sync()
 * brings the children up to the site and state, layoutContent() places them and remembers where
 * the content ends, and extendTo() sizes the filler from those remembered values and puts the
 * footer under it. extendTo() therefore has to follow layoutContent(). Section bands live on
 * between syncs while the same page is shown.
 */
#include "canvas/PageItem.h"

#include "widgets/ModelColor.h"
#include "canvas/EmptyPageCardItem.h"
#include "canvas/NavigationBandItem.h"
#include "canvas/SectionBandItem.h"
#include "canvas/SharedTextBandItem.h"
#include "editor/EditorView.h"

#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>

namespace tovalen {

PageItem::PageItem(EditorView& view, QGraphicsItem* parent) : QGraphicsObject(parent), m_view(view)
{
    setAcceptedMouseButtons(Qt::LeftButton);
    m_header = new SharedTextBandItem(view, false, this);
    m_navigation = new NavigationBandItem(view, this);
    m_emptyCard = new EmptyPageCardItem(view, this);
    m_footer = new SharedTextBandItem(view, true, this);
}

void PageItem::sync(const Page* page, const CanvasSyncContext& context)
{
    setVisible(page != nullptr);
    if (!page) {
        for (SectionBandItem* band : std::as_const(m_bands))
            removeBand(band);
        m_bands.clear();
        m_bandsByKey.clear();
        // Forgetting the page as well makes a later sync treat whatever page it gets as newly
        // shown.
        m_shownPage.reset();
        return;
    }
    const Website& site = *context.drawing.site;
    const QColor background = ModelColor::fromHex(site.styles().background());
    // The page under the bands repaints only for its own colour; a keystroke must
    // not repaint everything in view.
    if (background != m_background) {
        m_background = background;
        update();
    }
    m_header->sync(site, context.drawing.phone);
    m_footer->sync(site, context.drawing.phone);
    m_navigation->sync(site, page->id, context.drawing.phone, m_view.state().phoneMenuOpen());
    m_emptyCard->setVisible(page->sections.isEmpty());
    if (m_shownPage != page->id) {
        for (SectionBandItem* band : std::as_const(m_bands))
            removeBand(band);
        m_bands.clear();
        m_bandsByKey.clear();
        m_shownPage = page->id;
    }
    syncBands(*page, context);
}

PageItem::BandInputs PageItem::BandInputs::of(const CanvasSyncContext& context)
{
    BandInputs inputs;
    inputs.siteFrame = *context.drawing.site;
    // The pages are dropped from the copy so that typing in one section leaves the inputs equal;
    // with them, each edit would make every band sync again.
    inputs.siteFrame.pages.clear();
    inputs.viewportWidth = context.drawing.viewportWidth;
    inputs.desktopWidth = context.drawing.desktopWidth;
    inputs.phone = context.drawing.phone;
    inputs.images = context.drawing.images;
    inputs.secondaryText = context.drawing.secondaryText;
    inputs.sectionID = context.sectionID;
    inputs.componentID = context.componentID;
    inputs.adjustingCropID = context.adjustingCropID;
    inputs.issueComponentIDs = context.issueComponentIDs;
    inputs.accent = context.accent;
    inputs.drawingKey = context.drawingKey;
    return inputs;
}

void PageItem::syncBands(const Page& page, const CanvasSyncContext& context)
{
    BandInputs inputs = BandInputs::of(context);
    // Has to be compared before the member is overwritten. m_bandInputs is empty on the first
    // call, so every band is synced then.
    const bool sameInputs = m_bandInputs == inputs;
    m_bandInputs = std::move(inputs);
    const QList<CanvasItemKey> keys = canvasItemKeys(page.sections);
    QHash<CanvasItemKey, SectionBandItem*> kept;
    QList<SectionBandItem*> ordered;
    for (qsizetype index = 0; index < keys.size(); ++index) {
        // Taking the band out of the old map leaves there, after the loop, just the bands whose
        // section is gone, which are then removed. A section that only moved keeps its band, found
        // by key, and takes its new place in `ordered`.
        SectionBandItem* band = m_bandsByKey.take(keys[index]);
        const bool unchanged = band && sameInputs && band->shows(page.sections[index]);
        if (!band) {
            band = new SectionBandItem(m_view, keys[index].id, this);
            connect(band, &SectionBandItem::contentHeightChanged, this, &PageItem::contentHeightChanged);
        }
        if (!unchanged)
            band->sync(page.sections[index], context);
        kept.insert(keys[index], band);
        ordered.append(band);
    }
    for (SectionBandItem* gone : std::as_const(m_bandsByKey))
        removeBand(gone);
    m_bands = ordered;
    m_bandsByKey = kept;
}

void PageItem::removeBand(SectionBandItem* band)
{
    // Deleted later: the band may hold the item whose event led to this change.
    band->hide();
    // Without a parent the band would become a top-level item of the scene, so it has to be taken
    // out of the scene as well.
    band->setParentItem(nullptr);
    if (band->scene())
        band->scene()->removeItem(band);
    band->deleteLater();
}

double PageItem::layoutContent(double width)
{
    double y = 0;
    // The width is set before the height is read, since an item's height can depend on it.
    const auto place = [&y, width](auto* item) {
        item->setPos(0, y);
        item->setWidth(width);
        y += item->height();
    };
    place(m_header);
    place(m_navigation);
    place(m_emptyCard);
    for (SectionBandItem* band : std::as_const(m_bands))
        place(band);
    // The footer gets its width here, as its height is part of the answer, but its position only
    // in extendTo(), once the filler's height is known.
    m_footer->setWidth(width);
    m_contentWidth = width;
    m_contentBottom = y;
    return y + m_footer->height();
}

void PageItem::extendTo(double minimumHeight)
{
    const double width = m_contentWidth;
    double y = m_contentBottom;
    // With content ending at 500, a footer of 60 and a minimum of 800, the filler is 240 high and
    // the footer starts at 740. A minimum of 400 gives no filler and a page 560 high.
    const double fillerHeight = std::max(0.0, minimumHeight - y - m_footer->height());
    m_filler = QRectF(0, y, width, fillerHeight);
    y += fillerHeight;
    m_footer->setPos(0, y);
    y += m_footer->height();
    const QSizeF size(width, y);
    if (size != m_size) {
        prepareGeometryChange();
        m_size = size;
    }
}

QRectF PageItem::boundingRect() const
{
    return QRectF(QPointF(0, 0), m_size);
}

void PageItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    painter->fillRect(boundingRect(), m_background);
}

void PageItem::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    // Only a press on the filler clears the selection; elsewhere the ignored event is left to
    // whatever lies beneath the page. A filler without height contains no point.
    if (!m_filler.contains(event->pos())) {
        event->ignore();
        return;
    }
    EditorState& state = m_view.state();
    state.setEditingField(std::nullopt);
    state.setComponentID(std::nullopt);
    state.setSectionID(std::nullopt);
    event->accept();
}

} // namespace tovalen
