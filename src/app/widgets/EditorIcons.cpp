/*
 * Looks up theme icons by name, recolours them on request and puts them on buttons. Each lookup
 * first makes sure that the theme folders and a fallback theme are set, so callers need no set-up
 * step. An icon that is not found comes back null, which the button functions turn into a visible
 * label.
 */
#include "widgets/EditorIcons.h"

#include <QAbstractButton>
#include <QFileInfo>
#include <QPainter>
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
    // This runs at each lookup, so the setters are called only when something changes; once the
    // folders are listed, later calls add none.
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

QIcon editorSymbol(const QString& name, const QColor& colour)
{
    findInstalledIconThemes();
    // The symbolic form comes first here, the reverse of editorIcon, since recolouring keeps only
    // the shape.
    QIcon source = QIcon::fromTheme(name + QStringLiteral("-symbolic"));
    if (source.isNull())
        source = QIcon::fromTheme(name);
    if (source.isNull())
        return {};
    QColor pale = colour;
    // An opaque colour gets an alpha of about 0.33, and a colour at 0.6 gets 0.2.
    pale.setAlphaF(colour.alphaF() / 3);
    QIcon tinted;
    for (const int side : {16, 22, 24, 32, 48}) {
        const QPixmap shape = source.pixmap(side, side);
        for (const auto& [mode, ink] : {std::pair(QIcon::Normal, colour), std::pair(QIcon::Disabled, pale)}) {
            // A copy for each mode: painting detaches it, so `shape` stays untouched for the next
            // one.
            QPixmap pixmap = shape;
            QPainter painter(&pixmap);
            painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
            painter.fillRect(pixmap.rect(), ink);
            painter.end();
            tinted.addPixmap(pixmap, mode);
        }
    }
    return tinted;
}

namespace {

void showIconOrLabel(QAbstractButton& button, const QIcon& icon)
{
    button.setIcon(icon);
    // Only a tool button has this style to set; other buttons keep their own way of showing text
    // and icon.
    if (auto* tool = qobject_cast<QToolButton*>(&button))
        tool->setToolButtonStyle(icon.isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonIconOnly);
}

} // namespace

void setEditorButtonIcon(QAbstractButton& button, const QString& iconName)
{
    showIconOrLabel(button, editorIcon(iconName));
}

void setEditorButtonSymbol(QAbstractButton& button, const QString& iconName)
{
    // The colour is painted into the pixmaps now, so a later palette change shows only after
    // another call.
    showIconOrLabel(button, editorSymbol(iconName, button.palette().color(QPalette::ButtonText)));
}

} // namespace tovalen
