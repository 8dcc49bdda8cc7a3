/*
 * Builds a column of one colour well and three sliders, each slider with a text line below it, and
 * fills them from a component's button appearance. Edits run the other way: a slider's callback
 * hands the new number and m_address to m_edits. The well has no callback here; it only gets the
 * colour target it stands for.
 */
#include "inspector/ButtonLookControls.h"

#include "editor/EditorView.h"
#include "inspector/ComponentEdits.h"
#include "inspector/InspectorRows.h"

namespace tovalen {

ButtonLookControls::ButtonLookControls(EditorView& view, ComponentEdits& edits, QWidget* parent)
    : ComponentControls(view, edits, parent)
{
    QVBoxLayout* layout = InspectorLook::makeColumn(this, InspectorRows::rowSpacing);
    m_background = InspectorRows::well(view.state(), EditorColorTarget::ButtonBackground,
                                       QStringLiteral("Button background"));
    layout->addWidget(m_background);
    // The callback reads m_address when it runs, not when it is built, so the edit goes to the
    // component addressed at that moment.
    m_sidePadding = InspectorRows::addSlider(
        layout, view, QStringLiteral("Side padding"), 0, 80, 1,
        [this](double padding) { m_edits.setButtonHorizontalPadding(m_address, padding); });
    m_sidePaddingText = InspectorRows::valueText();
    layout->addWidget(m_sidePaddingText);
    m_verticalPadding = InspectorRows::addSlider(
        layout, view, QStringLiteral("Top/bottom padding"), 0, 60, 1,
        [this](double padding) { m_edits.setButtonVerticalPadding(m_address, padding); });
    m_verticalPaddingText = InspectorRows::valueText();
    layout->addWidget(m_verticalPaddingText);
    m_cornerRadius =
        InspectorRows::addSlider(layout, view, QStringLiteral("Corner radius"), 0, 60, 1,
                                 [this](double radius) { m_edits.setButtonCornerRadius(m_address, radius); });
    m_cornerRadiusText = InspectorRows::valueText();
    layout->addWidget(m_cornerRadiusText);
}

void ButtonLookControls::refresh(const Component& component)
{
    // Taken once, so the well, the sliders and the texts all show the same appearance.
    const ButtonAppearance look = component.buttonAppearance();
    const QString pixels = QStringLiteral(" px");
    m_background->setColor(look.background);
    // The slider gets the stored number and the text the safe one, so the two differ whenever
    // safeHorizontalPadding() alters the stored value. The other two pairs work alike.
    m_sidePadding->showValue(look.horizontalPadding);
    InspectorRows::showText(
        m_sidePaddingText,
        InspectorRows::wholeValue(QStringLiteral("Side padding: "), look.safeHorizontalPadding(), pixels));
    m_verticalPadding->showValue(look.verticalPadding);
    InspectorRows::showText(
        m_verticalPaddingText,
        InspectorRows::wholeValue(QStringLiteral("Top/bottom: "), look.safeVerticalPadding(), pixels));
    m_cornerRadius->showValue(look.cornerRadius);
    InspectorRows::showText(m_cornerRadiusText, InspectorRows::wholeValue(QStringLiteral("Corners: "),
                                                                          look.safeCornerRadius(), pixels));
}

} // namespace tovalen
