#include "canvas/CanvasClipboard.h"

#include "editor/EditorView.h"

#include <algorithm>

namespace tovalen {

namespace {

template <typename Element> std::optional<qsizetype> indexOfID(const QList<Element>& list, const QUuid& id)
{
    const auto found =
        std::find_if(list.cbegin(), list.cend(), [&id](const Element& e) { return e.id == id; });
    if (found == list.cend())
        return std::nullopt;
    return qsizetype(found - list.cbegin());
}

} // namespace

void CanvasClipboard::copy(const QUuid& sectionID, const OptionalID& componentID)
{
    m_view.copyContent(sectionID, componentID);
}

bool CanvasClipboard::canPaste() const
{
    return m_view.state().copiedContent().has_value() && m_view.pageIndex().has_value();
}

void CanvasClipboard::paste(const OptionalID& target)
{
    EditorState& state = m_view.state();
    const std::optional<qsizetype> page = m_view.pageIndex();
    if (!state.copiedContent() || !page)
        return;
    m_view.endEditing();
    Website copy = m_view.site();
    const EditorState::Assets& assets = state.copiedAssets();
    for (auto asset = assets.cbegin(); asset != assets.cend(); ++asset) {
        // The website's own asset of the same identifier stays.
        if (!copy.assets.contains(asset.key()))
            copy.assets.insert(asset.key(), asset.value());
    }
    const Section fresh = state.copiedContent()->duplicated();
    QList<Section>& sections = copy.pages[*page].sections;
    const std::optional<qsizetype> targetIndex = target ? indexOfID(sections, *target) : std::nullopt;
    QUuid selectedSection;
    OptionalID selectedComponent;
    if (state.copiedIsSection()) {
        sections.insert(targetIndex ? *targetIndex + 1 : sections.size(), fresh);
        selectedSection = fresh.id;
    } else {
        qsizetype receiving = targetIndex.value_or(sections.size());
        if (!targetIndex)
            sections.append(copy.newSection());
        sections[receiving].components.append(fresh.components);
        selectedSection = sections[receiving].id;
        if (!fresh.components.isEmpty())
            selectedComponent = fresh.components.first().id;
    }
    m_view.write(std::move(copy));
    state.setSectionID(selectedSection);
    state.setComponentID(selectedComponent);
    state.setPreview(false);
}

void CanvasClipboard::pasteAt(const QUuid& target)
{
    const Page* page = m_view.selectedPage();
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
    view.setPasteContent([&view](const OptionalID& target) { CanvasClipboard(view).paste(target); });
}

} // namespace tovalen
