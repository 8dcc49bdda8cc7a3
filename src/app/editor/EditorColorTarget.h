#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace tovalen {

// The colour the inline colour editor works on. Its text is the label the colour
// card shows after "Editing: ".
enum class EditorColorTarget
{
    SectionOverlay,
    TableOutside,
    CellBackground,
    CellBorder,
    TableBackground,
    TableHeader,
    TableBorder,
    Caption,
    ButtonBackground,
    NavigationText,
    NavigationBackground,
    SiteBackground,
    Background,
    Component,
    Selection,
    HeaderText,
    HeaderBackground,
    FooterText,
    FooterBackground
};

const QList<EditorColorTarget>& allEditorColorTargets();
QString editorColorTargetText(EditorColorTarget target);
// Only the exact label, letter case included, gives a target.
std::optional<EditorColorTarget> editorColorTargetFromText(const QString& text);

} // namespace tovalen
