#include "sheets/ImageFilePanel.h"

namespace tovalen::ImageFilePanel {

QString filter()
{
    return QStringLiteral("PNG and JPEG images (*.png *.jpg *.jpeg)");
}

std::unique_ptr<QFileDialog> make(QWidget* parent, Choice choice)
{
    auto panel = std::make_unique<QFileDialog>(parent);
    panel->setFileMode(choice == Choice::Several ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    // One filter: with a filter per type the panel would show only the PNGs until the
    // user found the other, and could never list both kinds to choose from together.
    panel->setNameFilter(filter());
    if (choice == Choice::Several)
        panel->setLabelText(QFileDialog::Accept, QStringLiteral("Import Images"));
    return panel;
}

} // namespace tovalen::ImageFilePanel
