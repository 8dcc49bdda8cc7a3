#include "canvas/SharedTextBandItem.h"

#include "widgets/ModelColor.h"
#include "canvas/CanvasFont.h"
#include "canvas/LayoutAlignment.h"
#include "editor/EditorView.h"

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
    m_alignment = style.effectiveAlignment();
    m_background = ModelColor::fromHex(style.background);
    m_padding = site.sectionPadding(Section(), phone);
    m_contentWidth = site.effectiveContentWidth();
    m_text.setPlainText(text, CanvasFont::make(design.fontFamily, std::clamp(design.bodySize, 12.0, 96.0)),
                        ModelColor::fromHex(style.color), m_alignment);
    m_size = QSizeF();
    update();
}

void SharedTextBandItem::setWidth(double width)
{
    const double textWidth = std::max(std::min(width - 2 * m_padding, m_contentWidth), 1.0);
    m_text.setWidth(textWidth);
    const QSizeF size(width, m_text.height() + 2 * m_padding);
    if (size == m_size)
        return;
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
