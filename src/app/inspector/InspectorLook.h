#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QLabel;
class QVBoxLayout;
class QPainter;
class QRectF;
class QWidget;

namespace tovalen {

// The inspector's shared colours and fonts, light or dark after the widget's palette.
namespace InspectorLook {

// Qt has no colour-scheme hint here: a dark window colour means the dark look.
bool isDark(const QWidget& widget);
QColor cardFill(const QWidget& widget);
// Also the divider's line.
QColor cardBorder(const QWidget& widget);
QColor secondaryText(const QWidget& widget);
QFont captionFont(const QWidget& widget);
QFont labelFont(const QWidget& widget);
// An explanatory note: wrapped, in the caption font and the secondary colour.
QLabel* makeNote(const QString& text);
// A caption under or above a control: the caption font in the normal text colour.
QLabel* makeCaption(const QString& text);
// A control with its title to its left, the control taking the rest of the width.
QWidget* labelledRow(const QString& title, QWidget* control);
// A group's column: no margins but `padding` above and below, `spacing` between items.
QVBoxLayout* makeColumn(QWidget* widget, int spacing, int padding = 0);
// A model colour text as drawn: opaque, white when unreadable, like the canvas draws it.
QColor displayColor(const QString& hex);
// A rounded colour swatch (corner radius 4) outlined 1 px inside its rectangle.
void paintSwatch(QPainter& painter, const QRectF& rect, const QColor& fill, const QColor& outline);
// Grey at half opacity, the outline of the colour card's swatches.
QColor swatchOutline();

} // namespace InspectorLook

} // namespace tovalen
