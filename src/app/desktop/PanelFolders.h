#pragma once

#include <QString>

class QWidget;

namespace tovalen {

// Where the file panels open, as a desktop user expects: the folder last used for
// that panel, else the folder of the window's document, else the user's Documents
// folder (Pictures for images). The last folders are kept in the user's settings.
namespace PanelFolders {

enum class Panel
{
    Open,
    Save,
    Export,
    Import
};

// The folder `panel` starts in when opened over `parent` (which may be none).
QString startFolder(Panel panel, const QWidget* parent);
// Remembers the folder of `chosen`, a file or folder the user picked in `panel`; for
// the export panel, which picks the folder to write into, that folder itself.
void remember(Panel panel, const QString& chosen);

} // namespace PanelFolders

} // namespace tovalen
