/*
 * Builds the layout controls of the selected section and keeps them in step with it. refresh()
 * stores the section's address and passes the section to one helper for each part, which fills the
 * controls and shows, hides or disables them. In the other direction, pickers, sliders and check
 * boxes write through m_edits under that stored address, while copying, duplicating, moving and
 * deleting go straight to the view. The colour wells and the image button work through the editor
 * state instead. Everything is built once in the constructor and reused for whichever section is
 * selected.
 */
#include "inspector/SectionGroup.h"

#include "editor/EditorView.h"
#include "inspector/ColorWell.h"
#include "inspector/InspectorDivider.h"
#include "inspector/InspectorLook.h"
#include "inspector/InspectorPicker.h"
#include "inspector/InspectorRows.h"
#include "inspector/InspectorSlider.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace tovalen {

namespace {

constexpr int sectionRowSpacing = 8;

QLabel* sectionRowTitle(const QString& text)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setFont(InspectorLook::labelFont(*label));
    return label;
}

} // namespace

// The order of the build calls is the order on screen. refresh() must come after all of them,
// since it uses controls from every part.
SectionGroup::SectionGroup(EditorView& view, QWidget* parent) : QWidget(parent), m_view(view), m_edits(view)
{
    QVBoxLayout* layout = InspectorLook::makeColumn(this, sectionRowSpacing);
    buildActions(layout);
    layout->addWidget(new InspectorDivider);
    buildColumns(layout);
    buildSpacing(layout);
    buildBackground(layout);
    layout->addWidget(new InspectorDivider);
    m_chooseImage = new QPushButton(QStringLiteral("Choose Background Image…"));
    // This changes nothing in the section: it only asks the editor state to show the assets. The
    // button sits outside the image rows, so it can be reached while the section has no image.
    connect(m_chooseImage, &QPushButton::clicked, this, [this] { m_view.state().setShowAssets(true); });
    layout->addWidget(m_chooseImage, 0, Qt::AlignLeft);
    // Makes m_imageRows, so it has to run before the next line adds that widget to the layout.
    buildImageRows();
    layout->addWidget(m_imageRows);
    buildMoves(layout);
    refresh();
}

// The buttons read m_address when they are clicked. While they are being built it names no section
// yet, so its value must not be captured here.
void SectionGroup::buildActions(QVBoxLayout* layout)
{
    m_copy = new QPushButton(QStringLiteral("Copy Section"));
    m_copy->setIcon(QIcon::fromTheme(QStringLiteral("edit-copy")));
    m_copy->setToolTip(QStringLiteral("Copy this section for pasting onto another page"));
    connect(m_copy, &QPushButton::clicked, this,
            [this] { m_view.copyContent(m_address.section, std::nullopt); });
    layout->addWidget(m_copy);
    m_duplicate = new QPushButton(QStringLiteral("Duplicate Section"));
    m_duplicate->setIcon(QIcon::fromTheme(QStringLiteral("edit-copy")));
    m_duplicate->setToolTip(QStringLiteral("Duplicate this section and all its components"));
    connect(m_duplicate, &QPushButton::clicked, this, [this] { m_view.duplicateSection(m_address.section); });
    layout->addWidget(m_duplicate);
}

// Adds a title and a slider whose moves call `write`, a setter of SectionEdits, for the section in
// m_address at that moment. The slider's second callback tells the view when a gesture begins or
// ends, which matters because the setters passed here do not end editing themselves. The title is
// also the accessible name, as the label above is a separate widget. A new number setting needs
// only a setter with this signature and a call with its range.
InspectorSlider* SectionGroup::addSlider(QVBoxLayout* layout, const QString& title, double minimum,
                                         double maximum, double step,
                                         void (SectionEdits::*write)(const SectionAddress&, double))
{
    layout->addWidget(sectionRowTitle(title));
    auto* slider = new InspectorSlider(
        minimum, maximum, step, [this, write](double value) { (m_edits.*write)(m_address, value); },
        [this](bool begin) { m_view.gesture(begin); });
    slider->setAccessibleName(title);
    layout->addWidget(slider);
    return slider;
}

void SectionGroup::buildColumns(QVBoxLayout* layout)
{
    // The picker deals in text, so a choice of "3" is turned into the number 3 for the write, and
    // refreshColumns() turns the number back into text to show it. The two forms must match for
    // the choice to be found.
    m_columns = new InspectorPicker(
        QStringLiteral("Columns"),
        {{QStringLiteral("1"), QStringLiteral("1")},
         {QStringLiteral("2"), QStringLiteral("2")},
         {QStringLiteral("3"), QStringLiteral("3")}},
        [this](const QString& count) { m_edits.setColumnCount(m_address, count.toLongLong()); });
    m_columns->setToolTip(QStringLiteral("Place components side by side; columns stack on phones"));
    layout->addWidget(InspectorLook::labelledRow(QStringLiteral("Columns"), m_columns));
    layout->addWidget(InspectorLook::makeNote(
        QStringLiteral("Each component fills one cell. Image width is relative to its column.")));

    m_verticalAlignment =
        new InspectorPicker(QStringLiteral("Vertical alignment"),
                            {{QStringLiteral("Top"), QStringLiteral("top")},
                             {QStringLiteral("Center"), QStringLiteral("center")},
                             {QStringLiteral("Bottom"), QStringLiteral("bottom")}},
                            [this](const QString& value) { m_edits.setVerticalAlignment(m_address, value); });
    m_verticalAlignment->setToolTip(
        QStringLiteral("Align shorter components beside taller ones in the same row"));
    m_alignmentRow = InspectorRows::stackedRow(QStringLiteral("Vertical alignment"), m_verticalAlignment);
    layout->addWidget(m_alignmentRow);

    // The slider, its text and the button share a widget because they are shown only for exactly
    // two columns.
    m_widthRows = new QWidget;
    QVBoxLayout* widths = InspectorLook::makeColumn(m_widthRows, sectionRowSpacing);
    // The slider sets the left column alone and the right one takes the rest, so limits of 20 and
    // 80 keep both between 20 and 80 per cent.
    m_columnWidths =
        addSlider(widths, QStringLiteral("Column widths"), 20, 80, 1, &SectionEdits::setFirstColumnPercent);
    m_widthsText = InspectorRows::valueText();
    widths->addWidget(m_widthsText);
    m_equalWidths = new QPushButton(QStringLiteral("Equal Widths"));
    connect(m_equalWidths, &QPushButton::clicked, this, [this] { m_edits.useEqualWidths(m_address); });
    widths->addWidget(m_equalWidths, 0, Qt::AlignRight);
    layout->addWidget(m_widthRows);
}

void SectionGroup::buildSpacing(QVBoxLayout* layout)
{
    m_columnGap = addSlider(layout, QStringLiteral("Column gap"), 0, 80, 1, &SectionEdits::setColumnGap);
    m_columnGapText = InspectorRows::valueText();
    layout->addWidget(m_columnGapText);
    m_rowGap = addSlider(layout, QStringLiteral("Row gap"), 0, 120, 1, &SectionEdits::setRowGap);
    m_rowGapText = InspectorRows::valueText();
    layout->addWidget(m_rowGapText);
    layout->addWidget(InspectorLook::makeNote(
        QStringLiteral("Gaps separate components. Padding surrounds the whole section.")));

    m_useSitePadding = new QCheckBox(QStringLiteral("Use site padding"));
    connect(m_useSitePadding, &QCheckBox::toggled, this,
            [this](bool uses) { m_edits.setUsesSitePadding(m_address, uses); });
    layout->addWidget(m_useSitePadding);
    m_padding = addSlider(layout, QStringLiteral("Padding"), 0, 120, 0, &SectionEdits::setPadding);
    // The caption starts empty and is filled by refreshSpacing(). It shows the padding in force,
    // which can differ from the slider's value.
    m_paddingText = InspectorLook::makeCaption(QString());
    layout->addWidget(m_paddingText);
}

void SectionGroup::buildBackground(QVBoxLayout* layout)
{
    m_useSiteBackground = new QCheckBox(QStringLiteral("Use site background"));
    connect(m_useSiteBackground, &QCheckBox::toggled, this,
            [this](bool uses) { m_edits.setUsesSiteBackground(m_address, uses); });
    layout->addWidget(m_useSiteBackground);
    // The well gets a colour target and no setter from m_edits: a chosen colour travels through
    // the editor state.
    m_backgroundWell =
        InspectorRows::well(m_view.state(), EditorColorTarget::Background, QStringLiteral("Background"));
    layout->addWidget(m_backgroundWell);
    layout->addWidget(
        InspectorLook::makeNote(QStringLiteral("Choosing a section color turns off Use site background. "
                                               "Enable it again to follow the site color.")));
}

// Fills a widget of its own and leaves it to the constructor to place it. refreshBackground() can
// then hide everything about the image in one go when the section has none.
void SectionGroup::buildImageRows()
{
    m_imageRows = new QWidget;
    QVBoxLayout* rows = InspectorLook::makeColumn(m_imageRows, sectionRowSpacing);
    // The second text of each pair is what the section stores, and refreshBackground() falls back
    // to these same words. "full" occurs in both pickers with different meanings: here it is the
    // width of the background, below it shows the whole image uncropped.
    m_backgroundWidth =
        new InspectorPicker(QStringLiteral("Background width"),
                            {{QStringLiteral("Full width"), QStringLiteral("full")},
                             {QStringLiteral("Match content width"), QStringLiteral("content")}},
                            [this](const QString& value) { m_edits.setBackgroundWidth(m_address, value); });
    rows->addWidget(InspectorRows::stackedRow(QStringLiteral("Background width"), m_backgroundWidth));
    m_imageSizing =
        new InspectorPicker(QStringLiteral("Image sizing"),
                            {{QStringLiteral("Crop to fill"), QStringLiteral("crop")},
                             {QStringLiteral("Show full image"), QStringLiteral("full")}},
                            [this](const QString& value) { m_edits.setBackgroundSizing(m_address, value); });
    rows->addWidget(InspectorRows::stackedRow(QStringLiteral("Image sizing"), m_imageSizing));
    rows->addWidget(InspectorLook::makeNote(QStringLiteral(
        "Show full image centers the content area over the image. Each component keeps its own "
        "text alignment. The section can grow if its content needs more space.")));
    m_removeImage = new QPushButton(QStringLiteral("Remove Background Image"));
    connect(m_removeImage, &QPushButton::clicked, this, [this] { m_edits.removeBackgroundImage(m_address); });
    rows->addWidget(m_removeImage, 0, Qt::AlignLeft);
    m_horizontalPosition =
        addSlider(rows, QStringLiteral("Horizontal position"), 0, 1, 0, &SectionEdits::setBackgroundX);
    m_verticalPosition =
        addSlider(rows, QStringLiteral("Vertical position"), 0, 1, 0, &SectionEdits::setBackgroundY);
    m_overlayWell = InspectorRows::well(m_view.state(), EditorColorTarget::SectionOverlay,
                                        QStringLiteral("Image overlay"));
    rows->addWidget(m_overlayWell);
    m_overlayOpacity =
        addSlider(rows, QStringLiteral("Overlay opacity"), 0, 1, 0, &SectionEdits::setOverlayOpacity);
    // Fractions, which a user thinks of in per cent.
    for (InspectorSlider* fraction : {m_horizontalPosition, m_verticalPosition, m_overlayOpacity})
        fraction->setShownUnit(0.01);
    rows->addWidget(InspectorLook::makeNote(QStringLiteral(
        "Background images fill the section and crop to fit. They are decorative; put essential "
        "information in text or an image component.")));
}

// Up and Down give the view only a direction, -1 or 1, so they act on its current selection.
// Delete names page and section explicitly, as the same section identifier may occur on another
// page.
void SectionGroup::buildMoves(QVBoxLayout* layout)
{
    auto* moves = new QHBoxLayout;
    moves->setSpacing(sectionRowSpacing);
    m_up = new QPushButton(QStringLiteral("Up"));
    connect(m_up, &QPushButton::clicked, this, [this] { m_view.moveSection(-1); });
    m_down = new QPushButton(QStringLiteral("Down"));
    connect(m_down, &QPushButton::clicked, this, [this] { m_view.moveSection(1); });
    moves->addWidget(m_up);
    moves->addWidget(m_down);
    moves->addStretch(1);
    layout->addLayout(moves);
    m_delete = new QPushButton(QStringLiteral("Delete section"));
    // Starts from the button's own palette, so only the text colour differs from the other
    // buttons.
    QPalette destructive = m_delete->palette();
    destructive.setColor(QPalette::ButtonText, QColor(0xD7, 0x26, 0x1E));
    m_delete->setPalette(destructive);
    connect(m_delete, &QPushButton::clicked, this,
            [this] { m_view.deleteSection(m_address.page, m_address.section); });
    layout->addWidget(m_delete, 0, Qt::AlignLeft);
}

// Call after each change of the selection or the site. When no section is selected it returns
// early, and the controls and m_address keep their last state.
void SectionGroup::refresh()
{
    const Page* page = m_view.selectedPage();
    // The section is asked for only when there is a page, so a section found below also means that
    // `page` is not null.
    const Section* section = page ? m_view.selectedSection() : nullptr;
    if (!section)
        return;
    // Set before the helpers touch any control, so that a callback from here on writes to the
    // section being shown.
    m_address = {page->id, section->id};
    refreshColumns(*section);
    refreshSpacing(*section);
    refreshBackground(*section);
    refreshMoves();
}

void SectionGroup::refreshColumns(const Section& section)
{
    const qint64 columns = section.effectiveColumns();
    m_columns->showValue(QString::number(columns));
    // One column hides both the alignment and the widths, two columns show both, and three show
    // the alignment only, because a single percentage cannot divide three columns.
    m_alignmentRow->setVisible(columns >= 2);
    m_verticalAlignment->showValue(section.effectiveVerticalAlignment());
    m_widthRows->setVisible(columns == 2);
    const double percent = section.effectiveFirstColumnPercent();
    m_columnWidths->showValue(percent);
    const qint64 left = InspectorSlider::wholeNumber(percent);
    // The right share is worked out from the whole number shown on the left, not from the stored
    // value, so the two add up to 100: a left of 33 gives a right of 67.
    InspectorRows::showText(m_widthsText, QStringLiteral("Left: %1% · Right: %2%").arg(left).arg(100 - left));
}

void SectionGroup::refreshSpacing(const Section& section)
{
    // With a single column there is nothing side by side to separate. The row gap stays enabled,
    // as components can still follow one another downwards.
    m_columnGap->setEnabled(section.effectiveColumns() != 1);
    m_columnGap->showValue(section.effectiveColumnGap());
    InspectorRows::showText(m_columnGapText,
                            InspectorRows::wholeValue(QStringLiteral("Column gap: "),
                                                      section.effectiveColumnGap(), QStringLiteral(" px")));
    m_rowGap->showValue(section.effectiveRowGap());
    InspectorRows::showText(m_rowGapText,
                            InspectorRows::wholeValue(QStringLiteral("Row gap: "), section.effectiveRowGap(),
                                                      QStringLiteral(" px")));
    // Only a stored true counts as following the site.
    const bool sitePadding = section.usesSitePadding == true;
    InspectorRows::showCheck(m_useSitePadding, sitePadding);
    m_padding->setEnabled(!sitePadding);
    // The slider holds the section's own padding even while it is disabled, whereas the caption
    // asks the site for the padding in force. With 24 stored in a section that follows a site
    // value of 60, the slider stands at 24 and the caption reads 60 px.
    m_padding->showValue(section.padding);
    InspectorRows::showText(m_paddingText,
                            InspectorRows::wholeValue(QStringLiteral("Padding: "),
                                                      m_view.site().sectionPadding(section, false),
                                                      QStringLiteral(" px")));
}

void SectionGroup::refreshBackground(const Section& section)
{
    InspectorRows::showCheck(m_useSiteBackground, section.usesSiteBackground == true);
    // The well shows the colour the site works out for this section, not just the section's own
    // stored colour.
    m_backgroundWell->setColor(m_view.site().sectionBackground(section));
    m_imageRows->setVisible(section.backgroundAssetID.has_value());
    // Sections may leave these choices unset; they then show as full width and crop to fill. The
    // fallbacks are only displayed, and nothing is stored until the user picks a value.
    m_backgroundWidth->showValue(section.backgroundWidth.value_or(QStringLiteral("full")));
    m_imageSizing->showValue(section.backgroundSizing.value_or(QStringLiteral("crop")));
    // The positions choose which part of a cropped image is seen, so they have no use while the
    // full image shows. The sliders are disabled but still display their values, ready for a
    // return to cropping.
    const bool fullImage = section.showsFullBackgroundImage();
    m_horizontalPosition->setEnabled(!fullImage);
    m_horizontalPosition->showValue(Component::cropPosition(section.backgroundX));
    m_verticalPosition->setEnabled(!fullImage);
    m_verticalPosition->showValue(Component::cropPosition(section.backgroundY));
    m_overlayWell->setColor(section.overlayColor.value_or(QStringLiteral("#000000")));
    m_overlayOpacity->showValue(section.effectiveOverlayOpacity());
}

// Must be called only while a page is selected, since the page is used without a check; refresh()
// makes sure of that. Without a section index both buttons are disabled. With three sections,
// index 0 allows only Down, index 1 both, and index 2 only Up, because 2 is not below 3 - 1. A
// lone section can move neither way.
void SectionGroup::refreshMoves()
{
    const std::optional<qsizetype> index = m_view.sectionIndex();
    const qsizetype count = m_view.selectedPage()->sections.size();
    m_up->setEnabled(index && *index > 0);
    m_down->setEnabled(index && *index < count - 1);
}

} // namespace tovalen
