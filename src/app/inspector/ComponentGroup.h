#pragma once

#include "inspector/ComponentAddress.h"
#include "inspector/ComponentEdits.h"
#include "model/ComponentKind.h"

#include <QMap>
#include <QWidget>

class QPushButton;
class QVBoxLayout;

namespace tovalen {

class ComponentKindBlock;
class EditorView;

// The component group: Copy and Duplicate, the block of the selected component's
// kind, Up and Down, and Delete. Built once; a kind's block is made the first time a
// component of that kind is shown and kept, and selecting another component shows it
// in the same widgets. Every control writes for the component it shows, found again
// by its page, section and component identifiers at the time of the write.
class ComponentGroup : public QWidget
{
    Q_OBJECT
public:
    explicit ComponentGroup(EditorView& view, QWidget* parent = nullptr);

    void refresh();

    const ComponentAddress& address() const { return m_address; }
    // The block of `kind`, or none while no component of that kind was shown.
    ComponentKindBlock* block(ComponentKind kind) const { return m_blocks.value(kind); }
    ComponentKindBlock* shownBlock() const;
    QPushButton* copyButton() const { return m_copy; }
    QPushButton* duplicateButton() const { return m_duplicate; }
    QPushButton* upButton() const { return m_up; }
    QPushButton* downButton() const { return m_down; }
    QPushButton* deleteButton() const { return m_delete; }

private:
    void buildActions(QVBoxLayout* layout);
    void buildMoves(QVBoxLayout* layout);
    ComponentKindBlock* blockFor(ComponentKind kind);

    EditorView& m_view;
    ComponentEdits m_edits;
    ComponentAddress m_address;
    QMap<ComponentKind, ComponentKindBlock*> m_blocks;
    QVBoxLayout* m_blockSlot = nullptr;
    QPushButton* m_copy = nullptr;
    QPushButton* m_duplicate = nullptr;
    QPushButton* m_up = nullptr;
    QPushButton* m_down = nullptr;
    QPushButton* m_delete = nullptr;
};

} // namespace tovalen
