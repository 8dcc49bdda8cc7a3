/*
 * Draws a clickable row of swatch, title and colour text tied to the colour target in the shared
 * EditorState. A click stores this well's target there, and the state's change signal triggers the
 * repaint, so the frame also follows choices made elsewhere. The colour comes from outside through
 * setColor(). The size hint and the painting use the same measures and have to change together.
 */
#include "inspector/ColorWell.h"

#include "editor/EditorState.h"
#include "inspector/InspectorLook.h"

#include <QFontDatabase>
#include <QPainter>
#include <QPainterPath>

namespace tovalen {

namespace {

constexpr int wellPadding = 4;
constexpr int wellSwatch = 24;
constexpr int wellSpacing = 8;

// A fixed-width font at caption size, used for both measuring and drawing the colour text so that
// the widths agree.
QFont wellHexFont(const QWidget& widget)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSizeF(InspectorLook::captionFont(widget).pointSizeF());
    return font;
}

} // namespace

// The state is held by reference and must outlive the well.
ColorWell::ColorWell(EditorState& state, EditorColorTarget target, const QString& title, QWidget* parent)
    : QAbstractButton(parent), m_state(state), m_target(target)
{
    setText(title);
    setAccessibleName(title);
    setToolTip(QStringLiteral("Edit ") + title.toLower() + QStringLiteral(" using Site Colors above"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, [this] { m_state.setColorTarget(m_target); });
    // Repaints on each target change, as the well that loses the choice has to drop its frame.
    connect(&state, &EditorState::changed, this, [this](EditorState::Field field) {
        if (field == EditorState::Field::ColorTarget)
            update();
    });
}

void ColorWell::setColor(const QString& hex)
{
    if (hex == m_color)
        return;
    m_color = hex;
    setAccessibleDescription(hex);
    update();
}

bool ColorWell::isChosen() const
{
    return m_state.colorTarget() == m_target;
}

QSize ColorWell::sizeHint() const
{
    const int textWidth =
        fontMetrics().horizontalAdvance(text()) + QFontMetrics(wellHexFont(*this)).horizontalAdvance(m_color);
    // Besides the texts, the width takes 2 * 4 + 24 + 2 * 8 = 48 px; the height is 32.
    return {2 * wellPadding + wellSwatch + 2 * wellSpacing + textWidth, 2 * wellPadding + wellSwatch};
}

void ColorWell::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect inner = rect().adjusted(wellPadding, wellPadding, -wellPadding, -wellPadding);
    // QRect::center() gives whole pixels: at a height of 32 it is 15, so the swatch starts at 15 -
    // 12 + 0.5 = 3.5.
    const QRectF swatch(inner.left(), inner.center().y() - wellSwatch / 2.0 + 0.5, wellSwatch, wellSwatch);
    InspectorLook::paintSwatch(painter, swatch, InspectorLook::displayColor(m_color),
                               InspectorLook::secondaryText(*this));
    painter.setPen(palette().color(QPalette::WindowText));
    const QRect titleRect = inner.adjusted(wellSwatch + wellSpacing, 0, 0, 0);
    // A long title gives way to the colour text in a narrow column.
    const int hexWidth = QFontMetrics(wellHexFont(*this)).horizontalAdvance(m_color);
    // The lower bound of 0 matters in narrow columns: 60 px less a 56 px colour text and the 8 px
    // gap would give -4.
    const QString title = fontMetrics().elidedText(text(), Qt::ElideRight,
                                                   std::max(0, titleRect.width() - hexWidth - wellSpacing));
    painter.drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter, title);
    painter.setFont(wellHexFont(*this));
    painter.drawText(titleRect, Qt::AlignRight | Qt::AlignVCenter, m_color);
    const QColor outline = isChosen() ? palette().color(QPalette::Highlight) : QColor(Qt::transparent);
    QPainterPath frame;
    // The half-pixel inset keeps the 1 px line wholly inside the widget.
    frame.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
    painter.strokePath(frame, QPen(outline, 1));
}

} // namespace tovalen
