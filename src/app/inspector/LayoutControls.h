/*
 * Declares the controls shown for a divider or a spacer, with accessors to the single widgets. The
 * constructor's divider flag fixes which of them are made, and refresh fills those from a
 * component.
 */
#pragma once

#include "inspector/ComponentControls.h"

class QLabel;

namespace tovalen {

class ColorWell;
class InspectorSlider;

// A divider's or a spacer's spacing; a divider's line thickness and colour.
class LayoutControls : public ComponentControls
{
    Q_OBJECT
public:
    LayoutControls(EditorView& view, ComponentEdits& edits, bool divider, QWidget* parent = nullptr);

    InspectorSlider* spacing() const { return m_spacing; }
    QLabel* spacingText() const { return m_spacingText; }
    InspectorSlider* thickness() const { return m_thickness; }
    QLabel* thicknessText() const { return m_thicknessText; }
    ColorWell* lineColor() const { return m_lineColor; }

protected:
    void refresh(const Component& component) override;

private:
    InspectorSlider* m_spacing = nullptr;
    QLabel* m_spacingText = nullptr;
    // This and the two members below stay null for a spacer, so callers of their accessors must
    // check.
    InspectorSlider* m_thickness = nullptr;
    QLabel* m_thicknessText = nullptr;
    ColorWell* m_lineColor = nullptr;
};

} // namespace tovalen
