/*
 * Assembles the controls for one component kind and passes each shown component on to them. The
 * constructor picks the parts by kind and adds them in display order; showComponent then hands
 * address and component to each part, which refreshes itself. The set of parts is fixed after
 * construction, so another kind needs another block.
 */
#include "inspector/ComponentKindBlock.h"

#include "inspector/ButtonLookControls.h"
#include "inspector/ContentControls.h"
#include "inspector/DecorativeImageControls.h"
#include "inspector/ImageControls.h"
#include "inspector/InspectorDivider.h"
#include "inspector/InspectorRows.h"
#include "inspector/LayoutControls.h"
#include "inspector/LinkControls.h"
#include "inspector/TableCellWordsControls.h"
#include "inspector/TableColorWells.h"
#include "inspector/TableControls.h"
#include "inspector/TextAppearanceControls.h"
#include "inspector/TextWordsControls.h"

namespace tovalen {

ComponentKindBlock::ComponentKindBlock(EditorView& view, ComponentEdits& edits, ComponentKind kind,
                                       QWidget* parent)
    : QWidget(parent), m_kind(kind)
{
    InspectorLook::makeColumn(this, InspectorRows::rowSpacing);
    switch (kind) {
    case ComponentKind::Table:
        add(new TableCellWordsControls(view, edits));
        addDivider();
        add(new TableControls(view, edits));
        add(new TableColorWells(view, edits));
        return;
    case ComponentKind::Divider:
    case ComponentKind::Spacer:
        add(new LayoutControls(view, edits, kind == ComponentKind::Divider));
        return;
    // Any kind not named above ends up here, so a newly added kind gets the textual controls
    // unless it has its own case.
    default:
        buildTextual(view, edits);
        return;
    }
}

void ComponentKindBlock::buildTextual(EditorView& view, ComponentEdits& edits)
{
    // An image gets the decorative switch, alternative text, link and image controls. A button
    // gets content, look, link and text appearance. A heading or text gets its words controls,
    // content and text appearance.
    const bool image = m_kind == ComponentKind::Image;
    if (m_kind == ComponentKind::Heading || m_kind == ComponentKind::Text)
        add(new TextWordsControls(view, edits, m_kind == ComponentKind::Heading));
    if (image)
        add(new DecorativeImageControls(view, edits));
    add(new ContentControls(view, edits,
                            image ? QStringLiteral("Alternative text") : QStringLiteral("Content")));
    if (m_kind == ComponentKind::Button)
        add(new ButtonLookControls(view, edits));
    if (m_kind == ComponentKind::Button || image)
        add(new LinkControls(view, edits, image));
    if (image)
        add(new ImageControls(view, edits));
    else
        add(new TextAppearanceControls(view, edits, m_kind != ComponentKind::Button));
}

void ComponentKindBlock::add(ComponentControls* controls)
{
    layout()->addWidget(controls);
    // The layout gives the controls this block as parent, which then owns them; the list only
    // points to them. Dividers are left out of it, as they show nothing of a component.
    m_parts.append(controls);
}

void ComponentKindBlock::addDivider()
{
    layout()->addWidget(new InspectorDivider);
}

void ComponentKindBlock::showComponent(const ComponentAddress& address, const Component& component)
{
    for (ComponentControls* controls : m_parts)
        controls->showComponent(address, component);
}

} // namespace tovalen
