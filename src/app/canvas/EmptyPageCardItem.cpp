/*
 * Shows an invitation made of a painted symbol, title and hint, with a real push button embedded
 * below them through a proxy widget. The vertical places are fixed, while setWidth() supplies the
 * width on which the bounding rectangle and all centring depend, so the card has no area before
 * that call. Clicking the button asks the view to add a section.
 */
#include "canvas/EmptyPageCardItem.h"

#include "editor/EditorView.h"
#include "widgets/EditorIcons.h"

#include <QApplication>
#include <QGraphicsProxyWidget>
#include <QPainter>
#include <QPalette>
#include <QPushButton>

namespace tovalen {

namespace {

constexpr double cardSymbolTop = 50;
constexpr double cardSymbolSide = 48;
constexpr double cardTitleTop = 110;
constexpr double cardDescriptionTop = 150;
constexpr double cardButtonTop = 200;

} // namespace

EmptyPageCardItem::EmptyPageCardItem(EditorView& view, QGraphicsItem* parent) : QGraphicsObject(parent)
{
    m_addSection = new QPushButton(QStringLiteral("Add Section"));
    // Enter acts like Space.
    m_addSection->setAutoDefault(true);
    m_proxy = new QGraphicsProxyWidget(this);
    // The proxy takes ownership of the button and is itself a child of the card, so both are
    // deleted with it.
    m_proxy->setWidget(m_addSection);
    // With the view as context, the connection ends when the view is destroyed, before the
    // captured reference could dangle.
    connect(m_addSection, &QPushButton::clicked, &view, [&view] { view.addSection(); });
}

void EmptyPageCardItem::setWidth(double width)
{
    if (width != m_width) {
        // Has to come before m_width changes, as the scene still needs the old bounding rectangle.
        prepareGeometryChange();
        m_width = width;
    }
    // Done for an unchanged width too, because the size hint can differ with font or style.
    const QSizeF button = m_addSection->sizeHint();
    m_proxy->setGeometry(QRectF(QPointF((width - button.width()) / 2, cardButtonTop), button));
}

QRectF EmptyPageCardItem::boundingRect() const
{
    return {0, 0, m_width, cardHeight};
}

QRectF EmptyPageCardItem::symbolRect() const
{
    return {(m_width - cardSymbolSide) / 2, cardSymbolTop, cardSymbolSide, cardSymbolSide};
}

void EmptyPageCardItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    const QPalette palette = QApplication::palette();
    editorIcon(QStringLiteral("x-office-document")).paint(painter, symbolRect().toRect());
    QFont title = QApplication::font();
    title.setPointSizeF(title.pointSizeF() * 1.6);
    title.setBold(true);
    painter->setFont(title);
    painter->setPen(palette.color(QPalette::WindowText));
    painter->drawText(QRectF(0, cardTitleTop, m_width, 40), Qt::AlignHCenter | Qt::AlignTop,
                      QStringLiteral("Build your first page"));
    painter->setFont(QApplication::font());
    painter->setPen(palette.color(QPalette::PlaceholderText));
    painter->drawText(QRectF(0, cardDescriptionTop, m_width, 40), Qt::AlignHCenter | Qt::AlignTop,
                      QStringLiteral("Add a section, then add a heading, text, or image."));
}

} // namespace tovalen
