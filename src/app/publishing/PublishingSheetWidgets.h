#pragma once

#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tovalen {

// Controls the publishing sheets share.
namespace PublishingSheetWidgets {

// A button that Return in a field never presses.
QPushButton* button(const QString& title);
// Wrapped plain text in the secondary colour.
QLabel* secondaryLabel(const QString& text);
// The status line: plain, selectable, wrapped, cut after `lines` lines.
QLabel* statusLabel(int lines);
// Sets the field's text without signals, and only when it differs, so that the
// caret of a field being typed in stays.
void showText(QLineEdit& field, const QString& text);

} // namespace PublishingSheetWidgets

} // namespace tovalen
