/*
 * Builds the text appearance rows once and then keeps them in step with the component shown. User
 * input goes from a widget through its callback to ComponentEdits, along with the address held at
 * that moment. In the other direction, refresh reads the component and sets what the widgets show.
 * The rows for the minimum size sit in one container, so they appear and vanish together.
 */
#include "inspector/TextAppearanceControls.h"

#include "editor/EditorView.h"
#include "inspector/ComponentEdits.h"
#include "inspector/InspectorNumberField.h"
#include "inspector/InspectorPicker.h"
#include "inspector/InspectorRows.h"

#include <QHBoxLayout>

namespace tovalen {

namespace {

// Shown when the component stores no minimum of its own. The field's placeholder repeats the
// number as text, so the two have to change together.
constexpr double unsetMinimumTextSize = 16;

} // namespace

TextAppearanceControls::TextAppearanceControls(EditorView& view, ComponentEdits& edits,
                                               bool offersResponsiveText, QWidget* parent)
    : ComponentControls(view, edits, parent)
{
    QVBoxLayout* layout = InspectorLook::makeColumn(this, InspectorRows::rowSpacing);
    // Each choice pairs the visible label with the value passed to setFontFamily. refresh uses the
    // same "inherit" for a component without a font, so that value must stay in this list.
    m_font = new InspectorPicker(QStringLiteral("Font"),
                                 {{QStringLiteral("Site font"), QStringLiteral("inherit")},
                                  {QStringLiteral("System Sans"), QStringLiteral("system")},
                                  {QStringLiteral("Serif"), QStringLiteral("serif")},
                                  {QStringLiteral("Monospace"), QStringLiteral("monospace")}},
                                 [this](const QString& family) { m_edits.setFontFamily(m_address, family); });
    layout->addWidget(InspectorLook::labelledRow(QStringLiteral("Font"), m_font));
    m_useSiteSize = new QCheckBox(QStringLiteral("Use site text size"));
    // The lambda reads m_address when it fires, not when it is connected, so one connection serves
    // whichever component is shown. Qt also emits toggled when code changes a check box, which is
    // why refresh goes through showCheck rather than calling setChecked itself.
    connect(m_useSiteSize, &QCheckBox::toggled, this,
            [this](bool on) { m_edits.setUsesSiteFontSize(m_address, on); });
    layout->addWidget(m_useSiteSize);
    m_size = InspectorRows::addSlider(layout, view, QStringLiteral("Block font size"), 12, 96, 0,
                                      [this](double size) { m_edits.setFontSize(m_address, size); });
    m_sizeText = InspectorRows::valueText();
    layout->addWidget(m_sizeText);
    m_responsive = new QCheckBox(QStringLiteral("Responsive text size"));
    connect(m_responsive, &QCheckBox::toggled, this,
            [this](bool on) { m_edits.setResponsiveText(m_address, on); });
    // Hidden or shown only once in the column: shown before, it would open as a window
    // of its own and take the keyboard from the document's window.
    layout->addWidget(m_responsive);
    m_responsive->setVisible(offersResponsiveText);
    // Creates m_minimumRows, so it must come before the line that adds it to the column.
    buildMinimumRows();
    layout->addWidget(m_minimumRows);
    // Unlike the other rows, the well gets no write callback here: it is tied to the editor's
    // state and told that its target is the component's colour.
    m_color = InspectorRows::well(view.state(), EditorColorTarget::Component, QStringLiteral("Text color"));
    layout->addWidget(m_color);
    m_alignment =
        new InspectorPicker(QStringLiteral("Alignment"), InspectorPicker::alignmentChoices(),
                            [this](const QString& value) { m_edits.setAlignment(m_address, value); });
    layout->addWidget(InspectorLook::labelledRow(QStringLiteral("Alignment"), m_alignment));
}

void TextAppearanceControls::buildMinimumRows()
{
    // Made without a parent; the constructor's addWidget places it in the column, and Qt then
    // gives it this panel as its parent.
    m_minimumRows = new QWidget;
    QVBoxLayout* rows = InspectorLook::makeColumn(m_minimumRows, InspectorRows::rowSpacing);
    auto* line = new QHBoxLayout;
    auto* title = new QLabel(QStringLiteral("Minimum size"));
    title->setTextFormat(Qt::PlainText);
    line->addWidget(title);
    m_minimumSize = new InspectorNumberField;
    m_minimumSize->setAccessibleName(QStringLiteral("Minimum size"));
    m_minimumSize->setPlaceholderText(QStringLiteral("16"));
    title->setBuddy(m_minimumSize);
    // Writes on a committed number, not on each key press as a textChanged connection would.
    connect(m_minimumSize, &InspectorNumberField::committed, this,
            [this](double size) { m_edits.setMinimumTextSize(m_address, size); });
    line->addWidget(m_minimumSize, 1);
    line->addWidget(new QLabel(QStringLiteral("px")));
    rows->addLayout(line);
    rows->addWidget(
        InspectorLook::makeNote(QStringLiteral("Shrinks with the screen up to the desktop size. Smaller "
                                               "styled selections keep their smaller maximum.")));
}

// Shows stored values, with a fallback where the component has none. A missing font selects
// "inherit", and a missing minimum shows 16, though neither is written to the component.
void TextAppearanceControls::refresh(const Component& component)
{
    m_font->showValue(component.fontFamily.value_or(QStringLiteral("inherit")));
    const bool siteSize = component.usesSiteFontSize == true;
    InspectorRows::showCheck(m_useSiteSize, siteSize);
    // While the site's size is in use the slider is locked but still shows the component's own
    // size. The text below asks the site for the size instead, so the two numbers can differ.
    m_size->setEnabled(!siteSize);
    m_size->showValue(component.fontSize);
    InspectorRows::showText(m_sizeText, InspectorRows::wholeValue(QStringLiteral("Size: "),
                                                                  m_view.site().textSize(component),
                                                                  QStringLiteral(" px")));
    InspectorRows::showCheck(m_responsive, component.responsiveText == true);
    // Follows the component's own answer rather than the check box, so the rows depend on whatever
    // usesResponsiveText takes into account.
    m_minimumRows->setVisible(component.usesResponsiveText());
    m_minimumSize->showValue(component.minimumTextSize.value_or(unsetMinimumTextSize));
    m_color->setColor(component.color);
    m_alignment->showValue(component.alignment);
}

} // namespace tovalen
