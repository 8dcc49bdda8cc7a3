/*
 * Converts colour targets to their labels and back through one list, in which a label's position
 * is the number of its target.
 */
#include "editor/EditorColorTarget.h"

#include <QStringList>

namespace tovalen {

namespace {

const QStringList& colorTargetLabels()
{
    // The order must match the enum's: "Caption color" stands at index 7, as Caption does. A label
    // moved or inserted here alone would shift the meaning of those after it.
    static const QStringList labels = {
        QStringLiteral("Section image overlay"),
        QStringLiteral("Table outside border"),
        QStringLiteral("Selected cell background"),
        QStringLiteral("Selected cell border"),
        QStringLiteral("Table background"),
        QStringLiteral("Table header background"),
        QStringLiteral("Table border"),
        QStringLiteral("Caption color"),
        QStringLiteral("Button background"),
        QStringLiteral("Navigation text"),
        QStringLiteral("Navigation background"),
        QStringLiteral("Site background"),
        QStringLiteral("Section background"),
        QStringLiteral("Whole component text"),
        QStringLiteral("Selected text"),
        QStringLiteral("Header text"),
        QStringLiteral("Header background"),
        QStringLiteral("Footer text"),
        QStringLiteral("Footer background"),
    };
    return labels;
}

} // namespace

const QList<EditorColorTarget>& allEditorColorTargets()
{
    // Built once, at the first call, with one target for each label.
    static const QList<EditorColorTarget> targets = [] {
        QList<EditorColorTarget> list;
        for (int i = 0; i < colorTargetLabels().size(); ++i)
            list.append(EditorColorTarget(i));
        return list;
    }();
    return targets;
}

QString editorColorTargetText(EditorColorTarget target)
{
    // A number outside the list gives an empty text rather than reading past the end.
    return colorTargetLabels().value(int(target));
}

std::optional<EditorColorTarget> editorColorTargetFromText(const QString& text)
{
    // indexOf gives -1 for an unknown label, which must not reach the cast below.
    const qsizetype index = colorTargetLabels().indexOf(text);
    if (index < 0)
        return std::nullopt;
    return EditorColorTarget(index);
}

} // namespace tovalen
