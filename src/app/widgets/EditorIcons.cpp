#include "widgets/EditorIcons.h"

#include <QAbstractButton>
#include <QFileInfo>
#include <QStandardPaths>
#include <QToolButton>

namespace tovalen {

namespace {

// Some platforms (offscreen among them) look for themes only in the resources;
// the installed themes live under the XDG data folders.
void findInstalledIconThemes()
{
    QStringList paths = QIcon::themeSearchPaths();
    bool added = false;
    for (const QString& data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
        const QString icons = data + QStringLiteral("/icons");
        if (!paths.contains(icons) && QFileInfo(icons).isDir()) {
            paths.append(icons);
            added = true;
        }
    }
    if (added)
        QIcon::setThemeSearchPaths(paths);
    if (QIcon::fallbackThemeName() != QLatin1String("Adwaita"))
        QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
    // Without a theme of its own the platform looks nowhere, not even in the fallback.
    if (QIcon::themeName().isEmpty())
        QIcon::setThemeName(QStringLiteral("Adwaita"));
}

} // namespace

QIcon editorIcon(const QString& name)
{
    findInstalledIconThemes();
    QIcon icon = QIcon::fromTheme(name);
    if (icon.isNull())
        icon = QIcon::fromTheme(name + QStringLiteral("-symbolic"));
    return icon;
}

void setEditorButtonIcon(QAbstractButton& button, const QString& iconName)
{
    const QIcon icon = editorIcon(iconName);
    button.setIcon(icon);
    if (auto* tool = qobject_cast<QToolButton*>(&button))
        tool->setToolButtonStyle(icon.isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonIconOnly);
}

} // namespace tovalen
