/*
 * Converts the name sheet's two purposes to fixed lower-case words and back; a text must match
 * exactly, and any other gives none.
 */
#include "editor/EditorNameAction.h"

namespace tovalen {

QString editorNameActionText(EditorNameAction action)
{
    return action == EditorNameAction::Site ? QStringLiteral("site") : QStringLiteral("page");
}

std::optional<EditorNameAction> editorNameActionFromText(const QString& text)
{
    if (text == QLatin1String("site"))
        return EditorNameAction::Site;
    if (text == QLatin1String("page"))
        return EditorNameAction::Page;
    return std::nullopt;
}

} // namespace tovalen
