#pragma once

#include <QIcon>
#include <QString>

class QAbstractButton;

namespace tovalen {

// A freedesktop icon by name, also in its "-symbolic" form. Bare sessions and the
// offscreen platform name no theme, so Adwaita is the fallback.
QIcon editorIcon(const QString& name);

// Gives an icon-only button its icon, or, where no theme has the icon, its label.
void setEditorButtonIcon(QAbstractButton& button, const QString& iconName);

} // namespace tovalen
