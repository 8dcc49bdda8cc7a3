/*
 * Builds the inspector controls for the site's font and three pixel sizes, and keeps them in step
 * with the stored design. Edits go out through SiteWideEdits::editDesign as small lambdas that
 * each write one field of a SiteDesign. Values come back through refresh(), which reads the design
 * from the EditorView and pushes it into the controls. The three sizes share addSizeBlock() and
 * showSize(), told apart by a pointer to the SiteDesign member each stands for.
 */
#include "inspector/TypographyGroup.h"

#include "editor/EditorView.h"
#include "inspector/InspectorLook.h"
#include "inspector/InspectorPicker.h"
#include "inspector/InspectorSlider.h"
#include "inspector/SiteWideEdits.h"

#include <QLabel>
#include <QVBoxLayout>

namespace tovalen {

namespace {

constexpr int typographyItemSpacing = 16;
constexpr int typographyPadding = 8;
constexpr int typographyBlockSpacing = 6;

} // namespace

TypographyGroup::TypographyGroup(EditorView& view, SiteWideEdits& edits, QWidget* parent)
    : QWidget(parent), m_view(view), m_edits(edits)
{
    QVBoxLayout* layout = InspectorLook::makeColumn(this, typographyItemSpacing, typographyPadding);
    m_fontFamily = new InspectorPicker(QStringLiteral("Default font"),
                                       {{QStringLiteral("System Sans"), QStringLiteral("system")},
                                        {QStringLiteral("Serif"), QStringLiteral("serif")},
                                        {QStringLiteral("Monospace"), QStringLiteral("monospace")}},
                                       [this](const QString& family) {
                                           // The inner lambda holds family by reference, which is
                                           // valid only until this callback returns. The slider
                                           // lambda in addSizeBlock() captures its value by copy
                                           // instead.
                                           m_edits.editDesign(
                                               [&family](SiteDesign& design) { design.fontFamily = family; });
                                       });
    layout->addWidget(InspectorLook::labelledRow(QStringLiteral("Default font"), m_fontFamily));

    m_bodySize = addSizeBlock(layout, QStringLiteral("Body size"), QStringLiteral("Body: "), 12, 48,
                              &SiteDesign::bodySize);
    m_headingSize =
        addSizeBlock(layout, QStringLiteral("H1 size"), QStringLiteral("H1: "), 24, 96,
                     &SiteDesign::headingSize, QStringLiteral("H2\u2013H6 scale proportionally."));
    m_sectionPadding = addSizeBlock(layout, QStringLiteral("Default padding"),
                                    QStringLiteral("Section padding: "), 0, 120, &SiteDesign::sectionPadding);
    layout->addWidget(
        InspectorLook::makeNote(QStringLiteral("New content uses site defaults. Existing content keeps its "
                                               "sizes until you enable inheritance below.")));
    // refresh() dereferences the picker and all three blocks, so it can run only once they have
    // been built.
    refresh();
}

// The slider callback captures field itself and not the SizeBlock, because the local one ends with
// this call and the caller keeps a copy.
TypographyGroup::SizeBlock TypographyGroup::addSizeBlock(QVBoxLayout* layout, const QString& title,
                                                         const QString& prefix, double minimum,
                                                         double maximum, double SiteDesign::*field,
                                                         const QString& note)
{
    auto* block = new QWidget;
    QVBoxLayout* column = InspectorLook::makeColumn(block, typographyBlockSpacing);
    column->addWidget(new QLabel(title));
    SizeBlock size;
    size.prefix = prefix;
    size.field = field;
    // The second callback passes the slider's begin flag on to the view's gesture(), which is what
    // ties the many edits of one drag together.
    size.slider = new InspectorSlider(
        minimum, maximum, 1,
        [this, field](double value) {
            m_edits.editDesign([field, value](SiteDesign& design) { design.*field = value; });
        },
        [this](bool begin) { m_view.gesture(begin); });
    size.slider->setAccessibleName(title);
    column->addWidget(size.slider);
    size.valueText = InspectorLook::makeCaption(QString());
    size.valueText->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    column->addWidget(size.valueText);
    if (!note.isEmpty())
        column->addWidget(InspectorLook::makeNote(note));
    layout->addWidget(block);
    return size;
}

// The member pointer picks the value: for the body block it reads design.bodySize, so a stored 16
// gives the text "Body: 16 px". The slider gets the stored number as it is; only the text goes
// through wholeNumber().
void TypographyGroup::showSize(const SizeBlock& block, const SiteDesign& design)
{
    const double stored = design.*block.field;
    block.slider->showValue(stored);
    const QString text =
        block.prefix + QString::number(InspectorSlider::wholeNumber(stored)) + QStringLiteral(" px");
    if (block.valueText->text() != text)
        block.valueText->setText(text);
}

void TypographyGroup::refresh()
{
    const SiteDesign design = m_view.site().styles();
    m_fontFamily->showValue(design.fontFamily);
    showSize(m_bodySize, design);
    showSize(m_headingSize, design);
    showSize(m_sectionPadding, design);
}

} // namespace tovalen
