/*
 * Draws a rounded card with a header, a divider and a content area, and shows or hides the last
 * two together. The header holds the expanded state, and the card reads it from there. A click
 * only emits a request; the look changes when setExpanded() is called.
 */
#include "inspector/InspectorCard.h"

#include "inspector/InspectorCardHeader.h"
#include "inspector/InspectorDivider.h"
#include "inspector/InspectorLook.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace tovalen {

namespace {

constexpr int cardOuterMargin = 4;
constexpr int cardPadding = 10;
constexpr double cardRadius = 8;

} // namespace

InspectorCard::InspectorCard(const QString& title, QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, cardOuterMargin, 0, cardOuterMargin);
    layout->setSpacing(0);
    m_header = new InspectorCardHeader(title);
    layout->addWidget(m_header);

    m_dividerRow = new QWidget;
    auto* dividerLayout = new QVBoxLayout(m_dividerRow);
    dividerLayout->setContentsMargins(cardPadding, 0, cardPadding, 0);
    dividerLayout->addWidget(new InspectorDivider);
    layout->addWidget(m_dividerRow);

    m_content = new QWidget;
    m_contentLayout = new QVBoxLayout(m_content);
    m_contentLayout->setContentsMargins(cardPadding, cardPadding, cardPadding, cardPadding);
    m_contentLayout->setSpacing(cardPadding);
    layout->addWidget(m_content);

    // Carries the state being asked for: a click on an open card emits false, and the card stays
    // open until its owner answers.
    connect(m_header, &QAbstractButton::clicked, this, [this] { Q_EMIT toggleRequested(!isExpanded()); });
    // Cards start collapsed, and setting this directly emits no request.
    setExpanded(false);
}

void InspectorCard::setTitle(const QString& title)
{
    if (m_header->text() == title)
        return;
    m_header->setText(title);
    // The spoken name and the size hint both depend on the title, so both follow it.
    m_header->setAccessibleName(title);
    m_header->updateGeometry();
}

QString InspectorCard::title() const
{
    return m_header->text();
}

void InspectorCard::setExpanded(bool expanded)
{
    m_header->setExpanded(expanded);
    m_dividerRow->setVisible(expanded);
    m_content->setVisible(expanded);
}

bool InspectorCard::isExpanded() const
{
    return m_header->isExpanded();
}

QRectF InspectorCard::cardRect() const
{
    // Full width, but 4 px in at top and bottom: a widget 50 px high paints a card 42 px high.
    return QRectF(rect()).adjusted(0, cardOuterMargin, 0, -cardOuterMargin);
}

void InspectorCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath outline;
    outline.addRoundedRect(cardRect(), cardRadius, cardRadius);
    painter.fillPath(outline, InspectorLook::cardFill(*this));
    // Stroked inside the outline, half the line width in.
    QPainterPath border;
    // A 1 px pen centred 0.5 px in covers exactly the outermost pixel. The radius shrinks by the
    // same 0.5, which keeps the corners concentric with the fill.
    border.addRoundedRect(cardRect().adjusted(0.5, 0.5, -0.5, -0.5), cardRadius - 0.5, cardRadius - 0.5);
    painter.strokePath(border, QPen(InspectorLook::cardBorder(*this), 1));
}

} // namespace tovalen
