#pragma once

#include "editor/EditorColorTarget.h"

#include <QString>
#include <optional>

namespace tovalen {

class EditorView;
struct Website;

// Reads and writes the colour that the window's colour target names. Widget-free:
// the Site Colors card and the colour wells go through it.
class ColorTargets
{
public:
    explicit ColorTargets(EditorView& view) : m_view(view) {}

    // The target's current colour; none without a target or when the target does
    // not apply to the selection.
    std::optional<QString> activeColor() const;
    // Writes `hex` unchanged into the target's field as one undo step of its own.
    // Does nothing when the target does not apply.
    void applyPaletteColor(const QString& hex);
    // What a colour well does: choose the target, write nothing.
    void choose(EditorColorTarget target);

    // Targets that name a site-wide colour and never depend on the selection.
    static bool isSiteWide(EditorColorTarget target);
    // Only a present target applies.
    static std::optional<QString> siteWideColor(const Website& site, EditorColorTarget target);

private:
    EditorView& m_view;
};

} // namespace tovalen
