/*
 * Builds the sliders, value texts and colour well for a spacer or a divider, and fills them from
 * the component. The divider flag decides once, at construction, which widgets exist; refresh
 * later tells the two apart by whether m_thickness is null. User changes go through m_edits to the
 * component at m_address.
 */
#include "inspector/LayoutControls.h"

#include "editor/EditorView.h"
#include "inspector/ComponentEdits.h"
#include "inspector/InspectorRows.h"

namespace tovalen {

LayoutControls::LayoutControls(EditorView& view, ComponentEdits& edits, bool divider, QWidget* parent)
    : ComponentControls(view, edits, parent)
{
    QVBoxLayout* layout = InspectorLook::makeColumn(this, InspectorRows::rowSpacing);
    // The callback reads m_address when the slider moves, not when it is built, so it writes to
    // whichever component the controls then stand for.
    m_spacing = InspectorRows::addSlider(
        layout, view, divider ? QStringLiteral("Space above and below") : QStringLiteral("Height"), 0, 240, 1,
        [this](double height) { m_edits.setSpacingHeight(m_address, height); });
    m_spacingText = InspectorRows::valueText();
    layout->addWidget(m_spacingText);
    if (!divider)
        return;
    m_thickness =
        InspectorRows::addSlider(layout, view, QStringLiteral("Line thickness"), 1, 12, 1,
                                 [this](double width) { m_edits.setLineThickness(m_address, width); });
    m_thicknessText = InspectorRows::valueText();
    layout->addWidget(m_thicknessText);
    m_lineColor =
        InspectorRows::well(view.state(), EditorColorTarget::Component, QStringLiteral("Line color"));
    layout->addWidget(m_lineColor);
}

void LayoutControls::refresh(const Component& component)
{
    // The slider stops at its ends but the text does not: an effective height of 300 puts the
    // slider at 240 beside "Spacing: 300 px".
    m_spacing->showValue(component.effectiveSpacingHeight());
    InspectorRows::showText(m_spacingText, InspectorRows::wholeValue(QStringLiteral("Spacing: "),
                                                                     component.effectiveSpacingHeight(),
                                                                     QStringLiteral(" px")));
    if (!m_thickness)
        return;
    m_thickness->showValue(component.effectiveLineThickness());
    InspectorRows::showText(m_thicknessText, InspectorRows::wholeValue(QStringLiteral("Thickness: "),
                                                                       component.effectiveLineThickness(),
                                                                       QStringLiteral(" px")));
    m_lineColor->setColor(component.color);
}

} // namespace tovalen
