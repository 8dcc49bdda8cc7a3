#include "inspector/ButtonLookControls.h"

#include "editor/EditorView.h"
#include "inspector/ComponentEdits.h"
#include "inspector/ComponentRows.h"

namespace tovalen {

ButtonLookControls::ButtonLookControls(EditorView& view, ComponentEdits& edits, QWidget* parent)
    : ComponentControls(view, edits, parent)
{
    QVBoxLayout* layout = InspectorLook::makeColumn(this, ComponentRows::rowSpacing);
    m_background = ComponentRows::well(view.state(), EditorColorTarget::ButtonBackground,
                                       QStringLiteral("Button background"));
    layout->addWidget(m_background);
    m_sidePadding = ComponentRows::addSlider(
        layout, view, QStringLiteral("Side padding"), 0, 80, 1,
        [this](double padding) { m_edits.setButtonHorizontalPadding(m_address, padding); });
    m_sidePaddingText = ComponentRows::valueText();
    layout->addWidget(m_sidePaddingText);
    m_verticalPadding = ComponentRows::addSlider(
        layout, view, QStringLiteral("Top/bottom padding"), 0, 60, 1,
        [this](double padding) { m_edits.setButtonVerticalPadding(m_address, padding); });
    m_verticalPaddingText = ComponentRows::valueText();
    layout->addWidget(m_verticalPaddingText);
    m_cornerRadius =
        ComponentRows::addSlider(layout, view, QStringLiteral("Corner radius"), 0, 60, 1,
                                 [this](double radius) { m_edits.setButtonCornerRadius(m_address, radius); });
    m_cornerRadiusText = ComponentRows::valueText();
    layout->addWidget(m_cornerRadiusText);
}

void ButtonLookControls::refresh(const Component& component)
{
    const ButtonAppearance look = component.buttonAppearance();
    const QString pixels = QStringLiteral(" px");
    m_background->setColor(look.background);
    m_sidePadding->showValue(look.horizontalPadding);
    ComponentRows::showText(
        m_sidePaddingText,
        ComponentRows::wholeValue(QStringLiteral("Side padding: "), look.safeHorizontalPadding(), pixels));
    m_verticalPadding->showValue(look.verticalPadding);
    ComponentRows::showText(
        m_verticalPaddingText,
        ComponentRows::wholeValue(QStringLiteral("Top/bottom: "), look.safeVerticalPadding(), pixels));
    m_cornerRadius->showValue(look.cornerRadius);
    ComponentRows::showText(m_cornerRadiusText, ComponentRows::wholeValue(QStringLiteral("Corners: "),
                                                                          look.safeCornerRadius(), pixels));
}

} // namespace tovalen
