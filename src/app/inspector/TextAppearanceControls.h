/*
 * Declares a panel whose widgets are made once in the constructor and then reused, with refresh
 * filling them from the component at hand.
 */
#pragma once

#include "inspector/ComponentControls.h"

class QCheckBox;
class QLabel;

namespace tovalen {

class ColorWell;
class InspectorNumberField;
class InspectorPicker;
class InspectorSlider;

// Font, size, responsive size, text colour and alignment of a heading, a text or a
// button. A button never offers the responsive size.
class TextAppearanceControls : public ComponentControls
{
    Q_OBJECT
public:
    // `offersResponsiveText` only decides whether the check box is visible; it is created either
    // way, so responsive() isn't null when the choice isn't offered.
    TextAppearanceControls(EditorView& view, ComponentEdits& edits, bool offersResponsiveText,
                           QWidget* parent = nullptr);

    // These accessors lend out widgets that belong to the panel through Qt's parent tree; callers
    // must not delete them.
    InspectorPicker* font() const { return m_font; }
    QCheckBox* useSiteSize() const { return m_useSiteSize; }
    InspectorSlider* size() const { return m_size; }
    QLabel* sizeText() const { return m_sizeText; }
    QCheckBox* responsive() const { return m_responsive; }
    QWidget* minimumRows() const { return m_minimumRows; }
    InspectorNumberField* minimumSize() const { return m_minimumSize; }
    ColorWell* colorWell() const { return m_color; }
    InspectorPicker* alignment() const { return m_alignment; }

protected:
    void refresh(const Component& component) override;

private:
    // Fills m_minimumRows but leaves adding it to the column to the constructor.
    void buildMinimumRows();

    InspectorPicker* m_font = nullptr;
    QCheckBox* m_useSiteSize = nullptr;
    InspectorSlider* m_size = nullptr;
    QLabel* m_sizeText = nullptr;
    QCheckBox* m_responsive = nullptr;
    QWidget* m_minimumRows = nullptr;
    InspectorNumberField* m_minimumSize = nullptr;
    ColorWell* m_color = nullptr;
    InspectorPicker* m_alignment = nullptr;
};

} // namespace tovalen
