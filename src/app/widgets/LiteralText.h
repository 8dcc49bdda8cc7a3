#pragma once

#include <QString>

class QMessageBox;

namespace tovalen {

// Texts that come from a document, a file name, a server or the user, shown exactly
// as written: Qt guesses that a text holding tags is markup, which would draw a
// received heading, load a picture from disk or offer a link.
namespace LiteralText {

// Every label of `box` shows its characters as written and opens no link: its text,
// its informative text and any text set later. QMessageBox::setTextFormat reaches
// only the main label, and the informative label opens links on its own.
void keepMessageBoxPlain(QMessageBox& box);

// `text` as a tool tip that shows exactly its characters; empty for no tool tip. Tool
// tips have no text format of their own, so the text is handed over as markup that
// says it literally.
QString toolTip(const QString& text);

} // namespace LiteralText

} // namespace tovalen
