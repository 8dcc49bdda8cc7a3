#pragma once

#include "inspector/ComponentControls.h"

class QPushButton;
class QVBoxLayout;

namespace tovalen {

class ColorWell;
class InspectorNumberField;
class SelectedTextLinkControls;
class SelectedWordsButtons;

// The formatting of the words selected inside the table's selected cell, and the
// note under it. Disabled without a text selection in that cell.
class TableCellWordsControls : public ComponentControls
{
    Q_OBJECT
public:
    TableCellWordsControls(EditorView& view, ComponentEdits& edits, QWidget* parent = nullptr);

    QWidget* cellWords() const { return m_cellWords; }
    SelectedWordsButtons* styleButtons() const { return m_buttons; }
    InspectorNumberField* sizeField() const { return m_size; }
    QPushButton* applySize() const { return m_applySize; }
    ColorWell* colorWell() const { return m_color; }
    QPushButton* clearStyling() const { return m_clear; }
    // Holds the selected-text link controls, after the divider.
    QVBoxLayout* linkControlsSpot() const { return m_linkSpot; }
    SelectedTextLinkControls* linkControls() const { return m_linkControls; }

protected:
    void refresh(const Component& component) override;

private:
    QWidget* m_cellWords = nullptr;
    SelectedWordsButtons* m_buttons = nullptr;
    InspectorNumberField* m_size = nullptr;
    QPushButton* m_applySize = nullptr;
    ColorWell* m_color = nullptr;
    QPushButton* m_clear = nullptr;
    QVBoxLayout* m_linkSpot = nullptr;
    SelectedTextLinkControls* m_linkControls = nullptr;
};

} // namespace tovalen
