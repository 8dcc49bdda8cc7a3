/*
 * Builds the column of controls for the site's background, the switch for new sections and the
 * content width, and shows the stored site in them. Changes made by the user leave through
 * SiteWideEdits or, for the colour, through the well's target in the editor state. The handlers
 * keep a reference to the edits object, so it must outlive this group. refresh() runs the other
 * way, from the view's site into the widgets, and the constructor calls it last because it touches
 * every control.
 */
#include "inspector/SiteLayoutGroup.h"

#include "editor/EditorView.h"
#include "inspector/ColorWell.h"
#include "inspector/InspectorDivider.h"
#include "inspector/InspectorLook.h"
#include "inspector/InspectorSlider.h"
#include "inspector/InspectorStepper.h"
#include "inspector/SiteWideEdits.h"
#include "inspector/WrappingCheckBox.h"

#include <QCheckBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace tovalen {

namespace {

constexpr int siteLayoutRowSpacing = 10;
// The stepper and the slider share these bounds and the step, so both offer the same widths: 640
// to 1920 in steps of 20, which is 64 steps.
constexpr int narrowestContentWidth = 640;
constexpr int widestContentWidth = 1920;
constexpr int contentWidthStep = 20;

} // namespace

SiteLayoutGroup::SiteLayoutGroup(EditorView& view, SiteWideEdits& edits, QWidget* parent)
    : QWidget(parent), m_view(view)
{
    QVBoxLayout* layout = InspectorLook::makeColumn(this, siteLayoutRowSpacing);
    m_background =
        new ColorWell(view.state(), EditorColorTarget::SiteBackground, QStringLiteral("Site background"));
    layout->addWidget(m_background);
    // Its title is too long for the narrowest column on one line.
    auto* inheritRow = new WrappingCheckBox(QStringLiteral("New sections use site background"));
    m_inheritBackground = inheritRow->box();
    connect(m_inheritBackground, &QCheckBox::toggled, this, [&edits](bool inherit) {
        edits.editDesign([inherit](SiteDesign& design) { design.setInheritNewSectionBackground(inherit); });
    });
    layout->addWidget(inheritRow);
    layout->addWidget(
        InspectorLook::makeNote(QStringLiteral("Text and images show the section background behind them. "
                                               "Individual sections can override it below.")));
    layout->addWidget(new InspectorDivider);

    m_widthStepper = new InspectorStepper;
    m_widthStepper->setRange(narrowestContentWidth, widestContentWidth);
    m_widthStepper->setSingleStep(contentWidthStep);
    m_widthStepper->setPrefix(QStringLiteral("Content width: "));
    m_widthStepper->setSuffix(QStringLiteral(" px"));
    m_widthStepper->setAccessibleName(QStringLiteral("Content width"));
    // Connected only after setRange(): a spin box starts at 0, so setting the range moves it to
    // 640, and a handler already in place would write that as the site's width.
    connect(m_widthStepper, &QSpinBox::valueChanged, this,
            [&edits](int width) { edits.setContentWidth(width); });
    layout->addWidget(m_widthStepper);
    m_widthSlider = new InspectorSlider(
        narrowestContentWidth, widestContentWidth, contentWidthStep,
        [&edits](double width) { edits.setContentWidth(width); },
        [&view](bool begin) { view.gesture(begin); });
    m_widthSlider->setAccessibleName(QStringLiteral("Site content width"));
    layout->addWidget(m_widthSlider);
    layout->addWidget(InspectorLook::makeNote(QStringLiteral(
        "Applies to every page. Content fits smaller screens; section backgrounds fill the viewport.")));
    refresh();
}

void SiteLayoutGroup::refresh()
{
    const Website& site = m_view.site();
    const SiteDesign design = site.styles();
    m_background->setColor(design.background());
    // setChecked() emits toggled, which would send the value just read back as a new edit, so
    // signals are blocked while the box is brought in line with the design.
    if (m_inheritBackground->isChecked() != design.inheritNewSectionBackground()) {
        const QSignalBlocker blocker(m_inheritBackground);
        m_inheritBackground->setChecked(design.inheritNewSectionBackground());
    }
    // The effective width lies in the stepper's range, so showing it never clamps a write.
    m_widthStepper->showValue(int(InspectorSlider::wholeNumber(site.effectiveContentWidth())));
    // The slider gets the stored width as it is, while the stepper above gets the effective width
    // as a whole number.
    m_widthSlider->showValue(site.contentWidth);
}

} // namespace tovalen
