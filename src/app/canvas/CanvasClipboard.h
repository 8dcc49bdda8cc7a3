#pragma once

#include <QUuid>
#include <optional>

namespace tovalen {

class EditorView;

// The editor's own clipboard for site content: a copied section, or one component
// of a section, with the images it uses. The content lives in the window's editor
// state, so every CanvasClipboard made over the same editor acts on the same
// clipboard; make one where it is needed:
//
//     CanvasClipboard(view).copy(sectionID, componentID);
//     CanvasClipboard(view).duplicateComponent(componentID, sectionID);
//
// Identifiers are resolved when an operation runs; whatever has gone by then makes
// it do nothing. Each operation that changes the website writes it once, so it is
// one undo step. Widget-free; main thread only.
class CanvasClipboard
{
public:
    using OptionalID = std::optional<QUuid>;

    explicit CanvasClipboard(EditorView& view) : m_view(view) {}

    // Copies the section (no component: the whole section) or one of its components,
    // found on any page, with the images they use. The website, the selection and the
    // open undo group stay as they are; when nothing matches the clipboard stays too.
    void copy(const QUuid& sectionID, const OptionalID& componentID = std::nullopt);
    // The toolbar's paste: a fresh copy of the clipboard onto the selected page. A
    // section goes after `target` (else to the end of the page); components are
    // appended to `target` (else to a new section at the end). Selects what was
    // pasted and leaves preview mode.
    void paste(const OptionalID& target);
    // A context menu's paste at `target`: as `paste`, but nothing when `target` is no
    // longer a section of the selected page.
    void pasteAt(const QUuid& target);
    // Inserts a copy of the component right after it and selects the copy.
    void duplicateComponent(const QUuid& componentID, const QUuid& sectionID);
    // Inserts a copy of the section right after it and selects the copy.
    void duplicateSection(const QUuid& sectionID);

    // Makes the canvas the window's paste service, which the toolbar's Paste calls.
    static void plugInto(EditorView& view);

private:
    EditorView& m_view;
};

} // namespace tovalen
