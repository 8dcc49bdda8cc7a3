#pragma once

#include <QColor>
#include <QFont>

class QLabel;
class QWidget;

namespace tovalen {

// The few text styles the editor's columns and sheets use, made from the
// application font and palette.
namespace EditorTextStyles {

// Bold application font.
QFont headline(const QWidget& widget);
// Larger than the body text.
QFont title2(const QWidget& widget);
// Smaller than the body text.
QFont caption(const QWidget& widget);
// Secondary text colour.
QColor secondary(const QWidget& widget);
// Shows `label` in the secondary colour.
void makeSecondary(QLabel& label);

} // namespace EditorTextStyles

} // namespace tovalen
