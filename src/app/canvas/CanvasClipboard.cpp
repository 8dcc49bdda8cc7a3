/*
 * Copies, pastes and duplicates website content through the editor view. Paste and
 * duplicateComponent end any editing, change a copy of the website, write it once and only then
 * select, because the new identifiers are in the website only after the write. Copying, and
 * duplicating a section, are passed on to the view.
 */
#include "canvas/CanvasClipboard.h"

#include "editor/EditorView.h"
#include "model/IndexOfID.h"

namespace tovalen {

namespace {

// What a paste selects: the section it went into and the first pasted component.
struct PastedSelection
{
    QUuid section;
    std::optional<QUuid> component;
};

// The images of the clipboard join the website's; an image the website already has
// stays as it is.
void mergeClipboardAssets(Website& site, const EditorState::Assets& assets)
{
    for (auto asset = assets.cbegin(); asset != assets.cend(); ++asset) {
        if (!site.assets.contains(asset.key()))
            site.assets.insert(asset.key(), asset.value());
    }
}

// A copied section goes right after the target, or to the end without one.
PastedSelection insertPastedSection(QList<Section>& sections, std::optional<qsizetype> target,
                                    const Section& fresh)
{
    // With a target at index 1 the section is inserted at index 2, which is also valid when the
    // target is the last one.
    sections.insert(target ? *target + 1 : sections.size(), fresh);
    return {fresh.id, std::nullopt};
}

// Copied components follow the target's own, or fill a new section at the end.
PastedSelection appendPastedComponents(Website& site, qsizetype page, std::optional<qsizetype> target,
                                       const Section& fresh)
{
    QList<Section>& sections = site.pages[page].sections;
    if (!target) {
        sections.append(site.newSection());
        target = sections.size() - 1;
    }
    // Taken only after the possible append above, which may move the list's elements and leave an
    // earlier reference dangling.
    Section& receiving = sections[*target];
    receiving.components.append(fresh.components);
    // A section copied without components has no first one to select, so only the receiving
    // section is selected.
    if (fresh.components.isEmpty())
        return {receiving.id, std::nullopt};
    return {receiving.id, fresh.components.first().id};
}

} // namespace

void CanvasClipboard::copy(const QUuid& sectionID, const OptionalID& componentID)
{
    m_view.copyContent(sectionID, componentID);
}

void CanvasClipboard::paste(const OptionalID& target)
{
    EditorState& state = m_view.state();
    const std::optional<qsizetype> page = m_view.pageIndex();
    // Leaves before editing is ended, so a paste with nothing to do does not disturb it.
    if (!state.copiedContent() || !page)
        return;
    // Must come before the website is copied, so that the copy includes anything that ending the
    // editing writes.
    m_view.endEditing();
    Website copy = m_view.site();
    mergeClipboardAssets(copy, state.copiedAssets());
    const Section fresh = state.copiedContent()->duplicated();
    std::optional<qsizetype> targetIndex;
    // A target that is not on this page gives no index and is then treated like no target: the
    // content goes to the end.
    if (target)
        targetIndex = indexOfID(copy.pages[*page].sections, *target);
    const PastedSelection pasted = state.copiedIsSection()
                                       ? insertPastedSection(copy.pages[*page].sections, targetIndex, fresh)
                                       : appendPastedComponents(copy, *page, targetIndex, fresh);
    m_view.write(std::move(copy));
    state.setSectionID(pasted.section);
    state.setComponentID(pasted.component);
    state.setPreview(false);
}

void CanvasClipboard::pasteAt(const QUuid& target)
{
    const Page* page = m_view.selectedPage();
    // Checked here because paste itself would fall back to the end of the page.
    if (page && indexOfID(page->sections, target))
        paste(target);
}

void CanvasClipboard::duplicateComponent(const QUuid& componentID, const QUuid& sectionID)
{
    const std::optional<qsizetype> page = m_view.pageIndex();
    if (!page)
        return;
    const std::optional<qsizetype> section = indexOfID(m_view.site().pages[*page].sections, sectionID);
    if (!section)
        return;
    const std::optional<qsizetype> component =
        indexOfID(m_view.site().pages[*page].sections[*section].components, componentID);
    if (!component)
        return;
    m_view.endEditing();
    Website copy = m_view.site();
    QList<Component>& components = copy.pages[*page].sections[*section].components;
    // Held by value, since the insertion below may move the list's elements. The component at
    // index 2 gets its copy at index 3.
    const Component duplicate = components[*component].duplicated();
    components.insert(*component + 1, duplicate);
    m_view.write(std::move(copy));
    m_view.state().setSectionID(sectionID);
    m_view.state().setComponentID(duplicate.id);
}

void CanvasClipboard::duplicateSection(const QUuid& sectionID)
{
    m_view.duplicateSection(sectionID);
}

void CanvasClipboard::plugInto(EditorView& view)
{
    // The closure refers to the view that stores it, so the reference lasts as long as the closure
    // is held there.
    view.setPasteContent([&view](const OptionalID& target) { CanvasClipboard(view).paste(target); });
}

} // namespace tovalen
