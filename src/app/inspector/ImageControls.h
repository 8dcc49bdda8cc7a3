/*
 * Declares the inspector panel for one image component, with a constructor that takes the editor
 * view and the component edits. The child widgets are held as pointers, and accessors hand them
 * out as they stand. Caption and crop each have a build step that is given a layout, and a
 * container widget for their rows. Data arrives through refresh(), which receives the component to
 * show.
 */
#pragma once

#include "inspector/ComponentControls.h"

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace tovalen {

class CaptionEditor;
class ColorWell;
class ImageDimensions;
class InspectorPicker;
class InspectorSlider;

// An image's picture, caption, frame, crop, width, pixel sizes and alignment.
class ImageControls : public ComponentControls
{
    Q_OBJECT
public:
    ImageControls(EditorView& view, ComponentEdits& edits, QWidget* parent = nullptr);

    // These accessors are const yet return non-const pointers, so a caller can change a widget
    // through them.
    QPushButton* importButton() const { return m_import; }
    CaptionEditor* caption() const { return m_caption; }
    QWidget* captionRows() const { return m_captionRows; }
    InspectorSlider* captionSize() const { return m_captionSize; }
    QLabel* captionSizeText() const { return m_captionSizeText; }
    ColorWell* captionColor() const { return m_captionColor; }
    InspectorPicker* frame() const { return m_frame; }
    QWidget* cropRows() const { return m_cropRows; }
    QPushButton* adjustCrop() const { return m_adjustCrop; }
    QPushButton* resetCrop() const { return m_resetCrop; }
    QLabel* cropNote() const { return m_cropNote; }
    InspectorSlider* width() const { return m_width; }
    QLabel* widthText() const { return m_widthText; }
    ImageDimensions* dimensions() const { return m_dimensions; }
    InspectorPicker* alignment() const { return m_alignment; }

protected:
    // The component comes as a const reference, so showing it cannot alter it.
    void refresh(const Component& component) override;

private:
    void buildCaption(QVBoxLayout* layout);
    void buildCrop(QVBoxLayout* layout);
    void refreshCrop(const Component& component);

    // Each pointer starts null, so one read before it is set is null and not an arbitrary address.
    QPushButton* m_import = nullptr;
    CaptionEditor* m_caption = nullptr;
    QWidget* m_captionRows = nullptr;
    InspectorSlider* m_captionSize = nullptr;
    QLabel* m_captionSizeText = nullptr;
    ColorWell* m_captionColor = nullptr;
    InspectorPicker* m_frame = nullptr;
    QWidget* m_cropRows = nullptr;
    QPushButton* m_adjustCrop = nullptr;
    QPushButton* m_resetCrop = nullptr;
    QLabel* m_cropNote = nullptr;
    InspectorSlider* m_width = nullptr;
    QLabel* m_widthText = nullptr;
    ImageDimensions* m_dimensions = nullptr;
    InspectorPicker* m_alignment = nullptr;
};

} // namespace tovalen
