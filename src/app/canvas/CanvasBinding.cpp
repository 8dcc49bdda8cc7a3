/*
 * Reads and writes one component of the website by identifier, searching anew at each call. A
 * write changes a copy of the website and hands it to the editor together with the key from
 * undoKey.
 */
#include "canvas/CanvasBinding.h"

#include "common/UuidText.h"
#include "editor/EditorView.h"

#include <algorithm>

namespace tovalen {

namespace {

template <typename List> auto firstCanvasItemWithID(List& list, const QUuid& id)
{
    return std::find_if(list.begin(), list.end(), [&id](const auto& item) { return item.id == id; });
}

} // namespace

CanvasBinding::CanvasBinding(EditorView& view, QUuid sectionID, QUuid componentID)
    : m_view(view), m_sectionID(sectionID), m_componentID(componentID)
{}

Component CanvasBinding::read() const
{
    for (const Page& page : m_view.site().pages) {
        const auto section = firstCanvasItemWithID(page.sections, m_sectionID);
        if (section == page.sections.end())
            continue;
        const auto component = firstCanvasItemWithID(section->components, m_componentID);
        if (component != section->components.end())
            return *component;
        // The first section with this identifier settles the search: a component that is not in it
        // is not looked for on later pages.
        break;
    }
    return Component(ComponentKind::Text);
}

void CanvasBinding::write(const Component& component) const
{
    const std::optional<qsizetype> pageIndex = m_view.pageIndex();
    if (!pageIndex)
        return;
    // Works on a copy, so the early returns below leave the editor's website untouched.
    Website site = m_view.site();
    Page& page = site.pages[*pageIndex];
    const auto section = firstCanvasItemWithID(page.sections, m_sectionID);
    if (section == page.sections.end())
        return;
    const auto found = firstCanvasItemWithID(section->components, m_componentID);
    if (found == section->components.end())
        return;
    *found = component;
    m_view.writeWithKey(undoKey(component), std::move(site));
}

QString CanvasBinding::undoKey(const Component& component) const
{
    QString key = QStringLiteral("canvas-") + uuidText(m_componentID);
    // For a table the selected cell joins the key: row 2, column 1 ends it in "-2-1". Typing in
    // another cell therefore starts a new undo step.
    if (component.kind == ComponentKind::Table) {
        const EditorState& state = m_view.state();
        key += QStringLiteral("-%1-%2").arg(state.tableRow()).arg(state.tableColumn());
    }
    return key;
}

} // namespace tovalen
