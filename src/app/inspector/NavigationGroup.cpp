/*
 * Builds the controls for the site's navigation and fills them from the content shared by its
 * pages. The check box and the alignment picker write through the site-wide edits, while the
 * colour wells are given the editor state and a colour target instead. Nothing is kept here but
 * the widgets: refresh() reads the site anew each time and has to be called again after the site
 * changes.
 */
#include "inspector/NavigationGroup.h"

#include "editor/EditorView.h"
#include "inspector/ColorWell.h"
#include "inspector/InspectorLook.h"
#include "inspector/InspectorPicker.h"
#include "inspector/SiteWideEdits.h"

#include <QCheckBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace tovalen {

namespace {

constexpr int navigationItemSpacing = 12;
constexpr int navigationPadding = 8;

} // namespace

// The callbacks keep a reference to `edits`, which therefore has to outlive this widget. refresh()
// comes last because it uses all four controls.
NavigationGroup::NavigationGroup(EditorView& view, SiteWideEdits& edits, QWidget* parent)
    : QWidget(parent), m_view(view)
{
    QVBoxLayout* layout = InspectorLook::makeColumn(this, navigationItemSpacing, navigationPadding);
    m_phoneMenu = new QCheckBox(QStringLiteral("Collapsible menu on Phone"));
    connect(m_phoneMenu, &QCheckBox::toggled, this,
            [&edits](bool collapsible) { edits.setCollapsiblePhoneMenu(collapsible); });
    layout->addWidget(m_phoneMenu);
    layout->addWidget(InspectorLook::makeNote(
        QStringLiteral("Saves space on phones, especially with several pages. Enabled for new sites; turn "
                       "off to show wrapping links instead.")));

    EditorState& state = view.state();
    m_textColor = new ColorWell(state, EditorColorTarget::NavigationText, QStringLiteral("Text color"));
    layout->addWidget(m_textColor);
    m_background =
        new ColorWell(state, EditorColorTarget::NavigationBackground, QStringLiteral("Background"));
    layout->addWidget(m_background);
    m_alignment = new InspectorPicker(
        QStringLiteral("Alignment"), InspectorPicker::alignmentChoices(), [&edits](const QString& alignment) {
            edits.setAlignment(SiteWideEdits::SharedPart::Navigation, alignment);
        });
    layout->addWidget(InspectorLook::labelledRow(QStringLiteral("Alignment"), m_alignment));
    layout->addWidget(InspectorLook::makeNote(QStringLiteral("Applies to page navigation across the site.")));
    refresh();
}

void NavigationGroup::refresh()
{
    const SharedSiteContent shared = m_view.site().shared();
    // A site that stores no choice shows the box unchecked.
    const bool collapsible = shared.collapsiblePhoneMenu.value_or(false);
    if (m_phoneMenu->isChecked() != collapsible) {
        // toggled is emitted for changes made by code too. Without the blocker, showing the stored
        // value would write it back to the site as if the user had chosen it.
        const QSignalBlocker blocker(m_phoneMenu);
        m_phoneMenu->setChecked(collapsible);
    }
    const SharedTextStyle style = shared.navigationAppearance();
    m_textColor->setColor(style.color);
    m_background->setColor(style.background);
    m_alignment->showValue(style.alignment);
}

} // namespace tovalen
