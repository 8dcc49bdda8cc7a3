/*
 * Supplies the inspector's colours, fonts and small building blocks. The card colours are chosen
 * on each call by the lightness of the widget's window colour, so a caller that asks again after a
 * palette change gets the matching look. The widgets come back without a parent, for the caller to
 * place in a layout.
 */
#include "inspector/InspectorLook.h"

#include "widgets/ModelColor.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QWidget>

namespace tovalen::InspectorLook {

namespace {

QColor withOpacity(Qt::GlobalColor color, double opacity)
{
    QColor result(color);
    result.setAlphaF(float(opacity));
    return result;
}

} // namespace

bool isDark(const QWidget& widget)
{
    // Exactly half lightness counts as light.
    return widget.palette().color(QPalette::Window).lightnessF() < 0.5;
}

QColor cardFill(const QWidget& widget)
{
    return isDark(widget) ? withOpacity(Qt::black, 0.22) : withOpacity(Qt::white, 0.7);
}

QColor cardBorder(const QWidget& widget)
{
    return isDark(widget) ? withOpacity(Qt::white, 0.22) : withOpacity(Qt::black, 0.16);
}

QColor secondaryText(const QWidget& widget)
{
    return widget.palette().color(QPalette::PlaceholderText);
}

QFont captionFont(const QWidget& widget)
{
    QFont font = widget.font();
    // Scaled from the widget's own font: 10 points become 8.5.
    font.setPointSizeF(font.pointSizeF() * 0.85);
    return font;
}

QFont labelFont(const QWidget& widget)
{
    QFont font = captionFont(widget);
    font.setWeight(QFont::Medium);
    return font;
}

QLabel* makeNote(const QString& text)
{
    auto* label = new QLabel(text);
    // Plain text stops Qt from guessing at rich text, so a "<b>" in the text is shown as it
    // stands.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(captionFont(*label));
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

QLabel* makeCaption(const QString& text)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(captionFont(*label));
    return label;
}

QWidget* labelledRow(const QString& title, QWidget* control)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(title);
    label->setTextFormat(Qt::PlainText);
    // With a buddy set, Qt reads an "&" in the title as the marker of a shortcut that focuses the
    // control.
    label->setBuddy(control);
    layout->addWidget(label);
    layout->addWidget(control, 1);
    return row;
}

QVBoxLayout* makeColumn(QWidget* widget, int spacing, int padding)
{
    auto* layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, padding, 0, padding);
    layout->setSpacing(spacing);
    return layout;
}

QColor displayColor(const QString& hex)
{
    return ModelColor::fromHex(hex);
}

void paintSwatch(QPainter& painter, const QRectF& rect, const QColor& fill, const QColor& outline)
{
    // Saved and restored so that the antialiasing hint does not leak into the caller's later
    // painting.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(rect, 4, 4);
    painter.fillPath(shape, fill);
    QPainterPath border;
    // The inset is half the pen's width. On a rectangle from 0 to 20 the line runs at 0.5 and 19.5
    // and covers 0 to 1 and 19 to 20, so nothing is drawn outside; the radius shrinks by the same
    // half.
    border.addRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), 3.5, 3.5);
    painter.strokePath(border, QPen(outline, 1));
    painter.restore();
}

QColor swatchOutline()
{
    return withOpacity(Qt::gray, 0.5);
}

} // namespace tovalen::InspectorLook
