#pragma once

#include <QString>

class QLabel;
class QLineEdit;
class QDialog;
class QPushButton;
class QScrollArea;
class QWidget;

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
// The part of a sheet between its title and its buttons, in an area that scrolls
// when the screen is too low for all of it: the buttons always stay in sight.
QScrollArea* scrollingContent(QWidget* content);
// Lets the scrolling area of `sheet` grow only as far as the screen the sheet
// appears on leaves room for, window frame included.
void fitToScreen(QDialog& sheet, QScrollArea& area);

} // namespace PublishingSheetWidgets

} // namespace tovalen
