/*
 * Picks the folder a file panel starts in by trying candidates in order and taking the first that
 * exists on disk. What remember stores under a panel's settings key is the first candidate
 * startFolder tries the next time, so both must build the key the same way.
 */
#include "desktop/PanelFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QWidget>

namespace tovalen {

namespace {

QString settingsKey(PanelFolders::Panel panel)
{
    switch (panel) {
    case PanelFolders::Panel::Open:
        return QStringLiteral("Tovalen.panels.openFolder");
    case PanelFolders::Panel::Save:
        return QStringLiteral("Tovalen.panels.saveFolder");
    case PanelFolders::Panel::Export:
        return QStringLiteral("Tovalen.panels.exportFolder");
    // Import leaves the switch for the return below, so a value is returned on every path.
    case PanelFolders::Panel::Import:
        break;
    }
    return QStringLiteral("Tovalen.panels.importFolder");
}

bool isFolder(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

// The folder holding the window's saved document; none for an untitled one.
QString documentFolder(const QWidget* parent)
{
    if (!parent)
        return {};
    const QString document = parent->window()->windowFilePath();
    return document.isEmpty() ? QString() : QFileInfo(document).absolutePath();
}

} // namespace

QString PanelFolders::startFolder(Panel panel, const QWidget* parent)
{
    const QString last = QSettings().value(settingsKey(panel)).toString();
    // A remembered folder may have been deleted or unmounted since, so it is checked again each
    // time.
    if (isFolder(last))
        return last;
    const QString document = documentFolder(parent);
    if (isFolder(document))
        return document;
    const QString usual = QStandardPaths::writableLocation(
        panel == Panel::Import ? QStandardPaths::PicturesLocation : QStandardPaths::DocumentsLocation);
    return isFolder(usual) ? usual : QDir::homePath();
}

void PanelFolders::remember(Panel panel, const QString& chosen)
{
    if (chosen.isEmpty())
        return;
    // Saving to /home/a/site/x.json remembers /home/a/site; exporting into /home/a/site remembers
    // that folder, not /home/a.
    const QString folder =
        panel == Panel::Export ? QFileInfo(chosen).absoluteFilePath() : QFileInfo(chosen).absolutePath();
    QSettings().setValue(settingsKey(panel), folder);
}

} // namespace tovalen
