/*
 * Shows the site's shared header or footer text in a band, as a centred column. Layout takes two
 * calls in order: sync copies what to show from the website and marks the layout stale, then
 * setWidth wraps the text and derives the band's size from its height. paint relies on both.
 */
#include "canvas/SharedTextBandItem.h"

#include "canvas/CanvasFont.h"
#include "canvas/LayoutAlignment.h"
#include "editor/EditorView.h"
#include "widgets/ModelColor.h"

#include <QGraphicsSceneMouseEvent>
#include <QPainter>

namespace tovalen {

SharedTextBandItem::SharedTextBandItem(EditorView& view, bool footer, QGraphicsItem* parent)
    : QGraphicsObject(parent), m_view(view), m_footer(footer)
{
    setAcceptedMouseButtons(Qt::LeftButton);
    setToolTip(QStringLiteral("Shared across all pages. Edit in Shared header and footer in the Inspector."));
}

void SharedTextBandItem::sync(const Website& site, bool phone)
{
    const SharedSiteContent shared = site.shared();
    const bool enabled = m_footer ? shared.footerEnabled : shared.headerEnabled;
    const QString text = m_footer ? shared.footerText : shared.headerText;
    setVisible(enabled && !text.isEmpty());
    if (!isVisible())
        return;
    const SharedTextStyle style = m_footer ? shared.footerAppearance() : shared.headerAppearance();
    const SiteDesign design = site.styles();
    // Body sizes outside 12 to 96 go to the nearer end, so 10 gives 12. The padding is that of a
    // default section.
    Shown shown{text,
                CanvasFont::make(design.fontFamily, std::clamp(design.bodySize, 12.0, 96.0)),
                ModelColor::fromHex(style.color),
                ModelColor::fromHex(style.background),
                style.effectiveAlignment(),
                site.sectionPadding(Section(), phone),
                site.effectiveContentWidth()};
    if (shown == m_shown)
        return;
    m_alignment = shown.alignment;
    m_background = shown.background;
    m_padding = shown.padding;
    m_contentWidth = shown.contentWidth;
    m_text.setPlainText(shown.text, shown.font, shown.color, shown.alignment);
    // The move comes last because the lines above still read from shown.
    m_shown = std::move(shown);
    m_needsLayout = true;
    update();
}

void SharedTextBandItem::setWidth(double width)
{
    if (!m_needsLayout && width == m_size.width())
        return;
    m_needsLayout = false;
    // With padding 40 and content width 1100, a band 1280 wide gives the text 1100 and one 390
    // wide gives 310. The floor of 1 keeps the width positive in a very narrow band.
    const double textWidth = std::max(std::min(width - 2 * m_padding, m_contentWidth), 1.0);
    m_text.setWidth(textWidth);
    const QSizeF size(width, m_text.height() + 2 * m_padding);
    if (size == m_size)
        return;
    // The scene has to be told while boundingRect still returns the old size.
    prepareGeometryChange();
    m_size = size;
}

QRectF SharedTextBandItem::boundingRect() const
{
    return QRectF(QPointF(0, 0), m_size);
}

void SharedTextBandItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    painter->fillRect(boundingRect(), m_background);
    // This has to match the width used in setWidth, or the text would sit off centre. A band of
    // 1280 with text of 1100 leaves 90 on the left.
    const double textWidth = std::max(std::min(m_size.width() - 2 * m_padding, m_contentWidth), 1.0);
    const double left = (m_size.width() - textWidth) / 2;
    m_text.paint(*painter, QPointF(left, m_padding));
}

void SharedTextBandItem::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    m_view.selectSharedText();
    event->accept();
}

} // namespace tovalen
