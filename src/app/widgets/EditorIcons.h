#pragma once

#include <QColor>
#include <QIcon>
#include <QString>

class QAbstractButton;

namespace tovalen {

// A freedesktop icon by name, also in its "-symbolic" form. Bare sessions and the
// offscreen platform name no theme, so Adwaita is the fallback.
QIcon editorIcon(const QString& name);

// The "-symbolic" form of a freedesktop icon drawn in `colour`, with a disabled form
// at a third of its strength, so an enabled symbol never reads as a disabled one
// whatever the theme draws its symbols in. Null when no theme has the icon.
QIcon editorSymbol(const QString& name, const QColor& colour);

// Gives an icon-only button its icon, or, where no theme has the icon, its label.
void setEditorButtonIcon(QAbstractButton& button, const QString& iconName);
// The same with the icon's symbol in the button's text colour (see editorSymbol).
void setEditorButtonSymbol(QAbstractButton& button, const QString& iconName);

} // namespace tovalen
