#pragma once

#include "inspector/ComponentControls.h"

class QLabel;

namespace tovalen {

class ColorWell;
class InspectorSlider;

// A button's background colour, paddings and corner radius. The first change of any
// of them stores the whole appearance, with the defaults for the others.
class ButtonLookControls : public ComponentControls
{
    Q_OBJECT
public:
    ButtonLookControls(EditorView& view, ComponentEdits& edits, QWidget* parent = nullptr);

    ColorWell* background() const { return m_background; }
    InspectorSlider* sidePadding() const { return m_sidePadding; }
    QLabel* sidePaddingText() const { return m_sidePaddingText; }
    InspectorSlider* verticalPadding() const { return m_verticalPadding; }
    QLabel* verticalPaddingText() const { return m_verticalPaddingText; }
    InspectorSlider* cornerRadius() const { return m_cornerRadius; }
    QLabel* cornerRadiusText() const { return m_cornerRadiusText; }

protected:
    void refresh(const Component& component) override;

private:
    ColorWell* m_background = nullptr;
    InspectorSlider* m_sidePadding = nullptr;
    QLabel* m_sidePaddingText = nullptr;
    InspectorSlider* m_verticalPadding = nullptr;
    QLabel* m_verticalPaddingText = nullptr;
    InspectorSlider* m_cornerRadius = nullptr;
    QLabel* m_cornerRadiusText = nullptr;
};

} // namespace tovalen
