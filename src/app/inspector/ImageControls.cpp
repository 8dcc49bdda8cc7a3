/*
 * Builds the image controls once and fills them from the selected image on each refresh. Changes
 * to caption, frame, crop, width and alignment go through ComponentEdits with the address last
 * shown, while importing goes straight to the view. Some rows depend on the image: caption styling
 * needs a caption, the crop buttons need a frame with a fixed ratio, and the dimensions need a
 * stored asset.
 */
#include "inspector/ImageControls.h"

#include "editor/EditorView.h"
#include "inspector/CaptionEditor.h"
#include "inspector/ComponentEdits.h"
#include "inspector/ImageDimensions.h"
#include "inspector/InspectorPicker.h"
#include "inspector/InspectorRows.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace tovalen {

ImageControls::ImageControls(EditorView& view, ComponentEdits& edits, QWidget* parent)
    : ComponentControls(view, edits, parent)
{
    QVBoxLayout* layout = InspectorLook::makeColumn(this, InspectorRows::rowSpacing);
    m_import = new QPushButton(QStringLiteral("Import / Replace Image…"));
    // No address is passed here, unlike in the other controls, so the view decides which component
    // receives the image.
    connect(m_import, &QPushButton::clicked, this, [this] { m_view.importImage(true); });
    layout->addWidget(m_import, 0, Qt::AlignLeft);
    buildCaption(layout);
    // Each pair holds the label shown and the value stored. The stored words are what
    // setImageFrame writes and what showValue is given in refresh, so changing one here affects
    // saved sites.
    m_frame = new InspectorPicker(QStringLiteral("Image frame"),
                                  {{QStringLiteral("Original proportions"), QStringLiteral("original")},
                                   {QStringLiteral("Square (1:1)"), QStringLiteral("square")},
                                   {QStringLiteral("Landscape (4:3)"), QStringLiteral("landscape")},
                                   {QStringLiteral("Portrait (3:4)"), QStringLiteral("portrait")}},
                                  [this](const QString& frame) { m_edits.setImageFrame(m_address, frame); });
    layout->addWidget(InspectorLook::makeCaption(QStringLiteral("Image frame")));
    layout->addWidget(m_frame);
    buildCrop(layout);
    // The slider runs from 10 to 100 in steps of 1. The setter does not clamp, so these limits
    // exist only here.
    m_width = InspectorRows::addSlider(
        layout, view, QStringLiteral("Image width"), 10, 100, 1,
        [this](double percent) { m_edits.setImageWidthPercent(m_address, percent); });
    m_width->setToolTip(QStringLiteral("Set image width as a percentage of its available space"));
    m_widthText = InspectorRows::valueText();
    layout->addWidget(m_widthText);
    m_dimensions = new ImageDimensions;
    layout->addWidget(m_dimensions);
    m_alignment =
        new InspectorPicker(QStringLiteral("Alignment"), InspectorPicker::alignmentChoices(),
                            [this](const QString& value) { m_edits.setAlignment(m_address, value); });
    layout->addWidget(InspectorLook::labelledRow(QStringLiteral("Alignment"), m_alignment));
    layout->addWidget(InspectorLook::makeNote(
        QStringLiteral("Width stays adjustable in every frame and scales with the page.")));
}

void ImageControls::buildCaption(QVBoxLayout* layout)
{
    QLabel* title = InspectorLook::makeCaption(QStringLiteral("Caption (optional)"));
    layout->addWidget(title);
    m_caption = new CaptionEditor(m_view.state(), QStringLiteral("Caption (optional)"),
                                  [this](const QString& text) { m_edits.setCaption(m_address, text); });
    m_caption->setPlaceholderText(QStringLiteral("Add a caption beneath the image"));
    title->setBuddy(m_caption);
    layout->addWidget(m_caption);
    // Size, color and note sit in one widget so they can be hidden together. The caption editor
    // stays outside it, otherwise a first caption could not be typed.
    m_captionRows = new QWidget;
    QVBoxLayout* rows = InspectorLook::makeColumn(m_captionRows, InspectorRows::rowSpacing);
    m_captionSize =
        InspectorRows::addSlider(rows, m_view, QStringLiteral("Caption size"), 12, 48, 1,
                                 [this](double size) { m_edits.setCaptionSize(m_address, size); });
    m_captionSizeText = InspectorRows::valueText();
    rows->addWidget(m_captionSizeText);
    // The well is given a color target instead of a callback, so this class has no color write of
    // its own.
    m_captionColor =
        InspectorRows::well(m_view.state(), EditorColorTarget::Caption, QStringLiteral("Caption color"));
    rows->addWidget(m_captionColor);
    rows->addWidget(
        InspectorLook::makeNote(QStringLiteral("Caption alignment follows image alignment. Alternative text "
                                               "remains a separate image description.")));
    layout->addWidget(m_captionRows);
}

void ImageControls::buildCrop(QVBoxLayout* layout)
{
    m_cropRows = new QWidget;
    QVBoxLayout* rows = InspectorLook::makeColumn(m_cropRows, InspectorRows::rowSpacing);
    auto* buttons = new QHBoxLayout;
    m_adjustCrop = new QPushButton(QStringLiteral("Adjust Crop"));
    m_adjustCrop->setToolTip(QStringLiteral("Drag the image inside its frame to choose the visible area"));
    // The click changes only the editor state. The button's title and the note follow in
    // refreshCrop, so a refresh has to come after it.
    connect(m_adjustCrop, &QPushButton::clicked, this, [this] { m_edits.toggleCropAdjusting(m_address); });
    m_resetCrop = new QPushButton(QStringLiteral("Reset to Center"));
    connect(m_resetCrop, &QPushButton::clicked, this, [this] { m_edits.resetCrop(m_address); });
    buttons->addWidget(m_adjustCrop);
    buttons->addWidget(m_resetCrop);
    buttons->addStretch(1);
    rows->addLayout(buttons);
    m_cropNote = InspectorLook::makeNote(QString());
    rows->addWidget(m_cropNote);
    layout->addWidget(m_cropRows);
}

void ImageControls::refresh(const Component& component)
{
    // Matches the key that setCaption writes under, as both are built from the component's
    // identifier.
    m_caption->setKey(ComponentEdits::captionKey(component.id));
    // An absent caption and an empty one look the same in the editor.
    m_caption->showText(component.caption.value_or(QString()));
    m_captionRows->setVisible(component.hasCaption());
    // The effective value is shown in both slider and text, so the two agree even when the
    // component's stored size is not used as it stands.
    m_captionSize->showValue(component.effectiveCaptionSize());
    InspectorRows::showText(m_captionSizeText, InspectorRows::wholeValue(QStringLiteral("Caption: "),
                                                                         component.effectiveCaptionSize(),
                                                                         QStringLiteral(" px")));
    // The caption has no color field of its own here; the well shows the component's color.
    m_captionColor->setColor(component.color);
    m_frame->showValue(component.effectiveImageFrame());
    refreshCrop(component);
    m_width->showValue(component.effectiveImageWidthPercent());
    InspectorRows::showText(m_widthText, InspectorRows::wholeValue(QStringLiteral("Width: "),
                                                                   component.effectiveImageWidthPercent(),
                                                                   QStringLiteral("%")));
    const std::optional<MediaAsset> asset = m_view.site().asset(component);
    m_dimensions->setVisible(asset.has_value());
    if (asset) {
        // Sizes are looked up by component, not by asset, so two components using the same image
        // can show different ones. An image without an entry passes no displayed size, and the
        // iterator is read only when it is not the end.
        const EditorState::ImageSizes& sizes = m_view.state().imageDisplaySizes();
        const auto displayed = sizes.constFind(component.id);
        m_dimensions->showImage(*asset,
                                displayed == sizes.constEnd() ? std::nullopt : std::optional(*displayed),
                                editorDeviceText(m_view.state().device()));
    }
    m_alignment->showValue(component.alignment);
}

void ImageControls::refreshCrop(const Component& component)
{
    // A frame without a fixed ratio, such as the original proportions, has nothing to crop, so the
    // buttons go away with the note.
    m_cropRows->setVisible(component.imageAspectRatio().has_value());
    // With no crop being adjusted the state holds no identifier, and the comparison is false for
    // every component.
    const bool adjusting = m_view.state().adjustingCropID() == component.id;
    const QString title = adjusting ? QStringLiteral("Done Adjusting Crop") : QStringLiteral("Adjust Crop");
    // Sets the title only when it differs, so a refresh that changes nothing leaves the button
    // untouched.
    if (m_adjustCrop->text() != title)
        m_adjustCrop->setText(title);
    InspectorRows::showText(
        m_cropNote, adjusting
                        ? QStringLiteral("Drag the image on the canvas. Movement stops at the image edges.")
                        : QStringLiteral("Adjust Crop changes the visible area without changing your "
                                         "original image."));
}

} // namespace tovalen
