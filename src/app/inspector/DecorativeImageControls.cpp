/*
 * Shows whether an image counts as decorative and writes the switch back through ComponentEdits;
 * refresh also picks the note that explains the current state.
 */
#include "inspector/DecorativeImageControls.h"

#include "editor/EditorView.h"
#include "inspector/ComponentEdits.h"
#include "inspector/InspectorRows.h"

namespace tovalen {

DecorativeImageControls::DecorativeImageControls(EditorView& view, ComponentEdits& edits, QWidget* parent)
    : ComponentControls(view, edits, parent)
{
    QVBoxLayout* layout = InspectorLook::makeColumn(this, InspectorRows::rowSpacing);
    m_decorative = new QCheckBox(QStringLiteral("Decorative image"));
    // toggled fires on setChecked too, not only on clicks, so a plain setChecked in refresh would
    // write to the site.
    connect(m_decorative, &QCheckBox::toggled, this,
            [this](bool on) { m_edits.setDecorativeImage(m_address, on); });
    layout->addWidget(m_decorative);
    m_note = InspectorLook::makeNote(QString());
    layout->addWidget(m_note);
}

void DecorativeImageControls::refresh(const Component& component)
{
    const bool linked = component.hasImageLink();
    InspectorRows::showCheck(m_decorative, component.isDecorativeImage());
    // Removing the link makes the switch usable again at the next refresh, and the note changes
    // along with it.
    m_decorative->setEnabled(!linked);
    InspectorRows::showText(
        m_note, linked
                    ? QStringLiteral("Linked images need text describing their destination or purpose.")
                    : QStringLiteral("Mark only images that add no information. Their description is omitted "
                                     "from export; your saved description is retained."));
}

} // namespace tovalen
