#pragma once

#include <QFileDialog>
#include <memory>

namespace tovalen {

// The file panel that picks pictures to import: one filter that shows PNG and JPEG
// files together, several at once for the image library, one for a single picture.
namespace ImageFilePanel {

enum class Choice
{
    One,
    Several
};

// "PNG and JPEG images (*.png *.jpg *.jpeg)".
QString filter();
std::unique_ptr<QFileDialog> make(QWidget* parent, Choice choice);

} // namespace ImageFilePanel

} // namespace tovalen
