/*
 * Draws a small plate with two buttons beside a section band and turns their signals into actions
 * on that section. A click on the grip writes the selection into the editor's state, while a drag
 * starts a drag and drop whose text is the section's token and whose picture is rendered from the
 * scene. The selected look is not read from that state here: it has to be passed in through
 * showSelection.
 */
#include "canvas/SectionHandlesItem.h"

#include "canvas/CanvasClipboard.h"
#include "canvas/CanvasHandleButton.h"
#include "canvas/CanvasSymbols.h"
#include "editor/EditorView.h"

#include <QApplication>
#include <QDrag>
#include <QGraphicsScene>
#include <QMimeData>
#include <QPainter>
#include <QPalette>
#include <QWidget>

namespace tovalen {

namespace {

constexpr int handlesSymbolSide = 15;

// A hairline between areas, in the colour of the window's text, faint.
QColor handlesSeparatorColor(const QPalette& palette)
{
    QColor color = palette.color(QPalette::WindowText);
    color.setAlphaF(0.25);
    return color;
}

} // namespace

SectionHandlesItem::SectionHandlesItem(EditorView& view, const QUuid& sectionID, QGraphicsItem* band)
    : QGraphicsObject(band), m_view(view), m_sectionID(sectionID)
{
    const QColor label = QApplication::palette().color(QPalette::WindowText);
    m_grip = new CanvasHandleButton(CanvasSymbols::threeLines(label, handlesSymbolSide),
                                    QStringLiteral("Select section; drag to reorder"),
                                    QStringLiteral("Select or drag section"), this);
    m_grip->setDraggable(true);
    m_grip->setCursor(Qt::OpenHandCursor);
    m_duplicate = new CanvasHandleButton(CanvasSymbols::twoSheets(label, handlesSymbolSide),
                                         QStringLiteral("Duplicate section"),
                                         QStringLiteral("Duplicate section"), this);
    m_duplicate->setPos(CanvasHandleButton::side, 0);
    connect(m_grip, &CanvasHandleButton::clicked, this, &SectionHandlesItem::selectSection);
    connect(m_grip, &CanvasHandleButton::dragRequested, this, &SectionHandlesItem::dragSection);
    // With this item as the context, the connection ends when the item is destroyed, so the lambda
    // cannot run on a dead item.
    connect(m_duplicate, &CanvasHandleButton::clicked, this,
            [this] { CanvasClipboard(m_view).duplicateSection(m_sectionID); });
    // The band is the parent, so this is in the band's coordinates and the row moves along with
    // it.
    setPos(-leadingOffset, 0);
}

void SectionHandlesItem::showSelection(bool selected, const QColor& accent)
{
    if (selected == m_selected && accent == m_accent)
        return;
    m_selected = selected;
    m_accent = accent;
    update();
}

QString SectionHandlesItem::token() const
{
    return m_view.dragToken(QStringLiteral("section"), m_sectionID);
}

QPixmap SectionHandlesItem::dragPicture() const
{
    if (!scene())
        return {};
    const QRectF area = sceneBoundingRect();
    QPixmap picture(area.size().toSize());
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    // Rendering the scene, rather than calling paint, brings the child buttons into the picture as
    // well.
    scene()->render(&painter, QRectF(QPointF(0, 0), area.size()), area);
    return picture;
}

QRectF SectionHandlesItem::boundingRect() const
{
    return {0, 0, 2 * CanvasHandleButton::side, CanvasHandleButton::side};
}

void SectionHandlesItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    const QPalette palette = QApplication::palette();
    // Half a unit in from each side, the one-wide outline covers 0 to 1 and stays inside the
    // bounding rectangle.
    const QRectF row = boundingRect().adjusted(0.5, 0.5, -0.5, -0.5);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(palette.color(QPalette::Window));
    painter->drawRoundedRect(row, cornerRadius, cornerRadius);
    painter->setPen(QPen(m_selected ? m_accent : handlesSeparatorColor(palette), 1));
    painter->setBrush(Qt::NoBrush);
    painter->drawRoundedRect(row, cornerRadius, cornerRadius);
    painter->restore();
}

void SectionHandlesItem::selectSection()
{
    // Editing goes on: the edited field stays what it was.
    EditorState& state = m_view.state();
    state.setSectionID(m_sectionID);
    state.setComponentID(std::nullopt);
}

void SectionHandlesItem::dragSection(QWidget* source)
{
    // The drag takes ownership of this data, and Qt deletes the drag once it is over, so neither
    // is deleted here.
    auto* data = new QMimeData;
    data->setText(token());
    auto* drag = new QDrag(source ? static_cast<QObject*>(source) : this);
    drag->setMimeData(data);
    drag->setPixmap(dragPicture());
    // The grip sits at the row's origin, so its own centre is also the matching point in the
    // picture.
    drag->setHotSpot(m_grip->boundingRect().center().toPoint());
    drag->exec(Qt::MoveAction);
}

} // namespace tovalen
