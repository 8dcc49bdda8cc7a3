/*
 * Derives fonts and colours from a widget's current font and palette; the results are copies that
 * do not follow later changes.
 */
#include "widgets/EditorTextStyles.h"

#include <QLabel>
#include <QPalette>
#include <QWidget>

namespace tovalen::EditorTextStyles {

QFont headline(const QWidget& widget)
{
    QFont font = widget.font();
    font.setBold(true);
    return font;
}

QFont title2(const QWidget& widget)
{
    QFont font = widget.font();
    // A 10 point font becomes 13.5 points.
    font.setPointSizeF(font.pointSizeF() * 1.35);
    return font;
}

QFont caption(const QWidget& widget)
{
    QFont font = widget.font();
    // A 10 point font becomes 8.5 points.
    font.setPointSizeF(font.pointSizeF() * 0.85);
    return font;
}

QColor secondary(const QWidget& widget)
{
    return widget.palette().color(QPalette::PlaceholderText);
}

void makeSecondary(QLabel& label)
{
    QPalette palette = label.palette();
    // WindowText is the role a label normally draws its text in.
    palette.setColor(QPalette::WindowText, secondary(label));
    label.setPalette(palette);
}

} // namespace tovalen::EditorTextStyles
