#pragma once

#include <QString>
#include <optional>

namespace tovalen {

// What the name sheet is asked for: renaming the website or adding a page.
enum class EditorNameAction
{
    Site,
    Page
};

// "site", "page".
QString editorNameActionText(EditorNameAction action);
std::optional<EditorNameAction> editorNameActionFromText(const QString& text);

} // namespace tovalen
