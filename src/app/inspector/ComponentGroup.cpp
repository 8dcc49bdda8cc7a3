/*
 * Shows the selected component's actions and hosts one block of controls for each kind met so far.
 * The constructor builds the fixed buttons around an empty slot, and refresh then reads the
 * selection from the view, stores its address, and creates or reuses the block for its kind. The
 * buttons read the stored address when clicked, so refresh has to run after a selection change for
 * them to reach the right component.
 */
#include "inspector/ComponentGroup.h"

#include "editor/EditorView.h"
#include "inspector/ComponentKindBlock.h"
#include "inspector/InspectorDivider.h"
#include "inspector/InspectorRows.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace tovalen {

ComponentGroup::ComponentGroup(EditorView& view, QWidget* parent)
    : QWidget(parent), m_view(view), m_edits(view)
{
    QVBoxLayout* layout = InspectorLook::makeColumn(this, InspectorRows::rowSpacing);
    buildActions(layout);
    layout->addWidget(new InspectorDivider);
    // Keeps the place between the divider and the move buttons, so that blocks created later still
    // land there and not at the end of the column.
    m_blockSlot = new QVBoxLayout;
    m_blockSlot->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(m_blockSlot);
    buildMoves(layout);
    // Comes last because it fills the slot and enables the move buttons, which must exist by then.
    refresh();
}

void ComponentGroup::buildActions(QVBoxLayout* layout)
{
    auto* actions = new QWidget;
    QVBoxLayout* column =
        InspectorLook::makeColumn(actions, InspectorRows::rowSpacing, InspectorRows::rowSpacing);
    m_copy = new QPushButton(QStringLiteral("Copy Component"));
    m_copy->setIcon(QIcon::fromTheme(QStringLiteral("edit-copy")));
    m_copy->setToolTip(QStringLiteral("Copy this component for pasting onto another page"));
    connect(m_copy, &QPushButton::clicked, this,
            [this] { m_view.copyContent(m_address.section, m_address.component); });
    column->addWidget(m_copy);
    m_duplicate = new QPushButton(QStringLiteral("Duplicate Component"));
    m_duplicate->setIcon(QIcon::fromTheme(QStringLiteral("edit-copy")));
    m_duplicate->setToolTip(QStringLiteral("Duplicate this component on the current page"));
    connect(m_duplicate, &QPushButton::clicked, this,
            [this] { m_view.duplicateComponent(m_address.component, m_address.section); });
    column->addWidget(m_duplicate);
    layout->addWidget(actions);
}

void ComponentGroup::buildMoves(QVBoxLayout* layout)
{
    auto* moves = new QHBoxLayout;
    moves->setSpacing(InspectorRows::rowSpacing);
    m_up = new QPushButton(QStringLiteral("Up"));
    // Moving passes no address: the view moves its own selection, by -1 towards the front or 1
    // towards the end.
    connect(m_up, &QPushButton::clicked, this, [this] { m_view.moveComponent(-1); });
    m_down = new QPushButton(QStringLiteral("Down"));
    connect(m_down, &QPushButton::clicked, this, [this] { m_view.moveComponent(1); });
    moves->addWidget(m_up);
    moves->addWidget(m_down);
    moves->addStretch(1);
    layout->addLayout(moves);
    m_delete = new QPushButton(QStringLiteral("Delete component"));
    QPalette destructive = m_delete->palette();
    destructive.setColor(QPalette::ButtonText, QColor(0xD7, 0x26, 0x1E));
    m_delete->setPalette(destructive);
    connect(m_delete, &QPushButton::clicked, this, [this] { m_edits.deleteComponent(m_address); });
    layout->addWidget(m_delete, 0, Qt::AlignLeft);
}

ComponentKindBlock* ComponentGroup::blockFor(ComponentKind kind)
{
    // A reference into the map, which adds a null entry for a new kind, so the assignment below
    // stores the block for the next time.
    ComponentKindBlock*& block = m_blocks[kind];
    if (!block) {
        block = new ComponentKindBlock(m_view, m_edits, kind);
        // Stays hidden until refresh has filled it with a component.
        block->setVisible(false);
        m_blockSlot->addWidget(block);
    }
    return block;
}

ComponentKindBlock* ComponentGroup::shownBlock() const
{
    for (ComponentKindBlock* block : m_blocks) {
        // isVisible would also be false while a parent, such as the whole group, is hidden;
        // isHidden asks about the block itself.
        if (!block->isHidden())
            return block;
    }
    return nullptr;
}

void ComponentGroup::refresh()
{
    const Page* page = m_view.selectedPage();
    const Section* section = page ? m_view.selectedSection() : nullptr;
    const Component* component = section ? m_view.selectedComponent() : nullptr;
    // Without a selection the last address and block stay as they were.
    if (!component)
        return;
    m_address = {page->id, section->id, component->id};
    ComponentKindBlock* shown = blockFor(component->kind);
    for (ComponentKindBlock* block : m_blocks) {
        if (block != shown)
            block->setVisible(false);
    }
    shown->showComponent(m_address, *component);
    shown->setVisible(true);
    // With three components, index 0 turns Up off, and index 2 turns Down off because 2 + 1 is not
    // below 3. Without an index both are off.
    const std::optional<qsizetype> index = m_view.componentIndex();
    m_up->setEnabled(index && *index > 0);
    m_down->setEnabled(index && *index + 1 < section->components.size());
}

} // namespace tovalen
