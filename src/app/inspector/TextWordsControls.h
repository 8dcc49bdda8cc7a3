#pragma once

#include "inspector/ComponentControls.h"

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace tovalen {

class ColorWell;
class InspectorNumberField;
class InspectorPicker;
class SelectedTextLinkControls;
class SelectedWordsButtons;

// What opens the block of a heading or a text: the formatting of the words selected
// on the canvas, the "Whole text block" heading and, for a heading, its level.
class TextWordsControls : public ComponentControls
{
    Q_OBJECT
public:
    TextWordsControls(EditorView& view, ComponentEdits& edits, bool heading, QWidget* parent = nullptr);

    QWidget* selectedWords() const { return m_selectedWords; }
    QLabel* mixedNote() const { return m_mixedNote; }
    SelectedWordsButtons* styleButtons() const { return m_buttons; }
    InspectorNumberField* sizeField() const { return m_size; }
    QPushButton* applySize() const { return m_applySize; }
    ColorWell* colorWell() const { return m_color; }
    QPushButton* clearFormatting() const { return m_clear; }
    // Holds the selected-text link controls, between the divider and the clear button.
    QVBoxLayout* linkControlsSpot() const { return m_linkSpot; }
    SelectedTextLinkControls* linkControls() const { return m_linkControls; }
    InspectorPicker* headingLevel() const { return m_level; }

protected:
    void refresh(const Component& component) override;

private:
    void buildSelectedWords();
    void buildSizeRows(QVBoxLayout* layout);

    QWidget* m_selectedWords = nullptr;
    QLabel* m_mixedNote = nullptr;
    SelectedWordsButtons* m_buttons = nullptr;
    InspectorNumberField* m_size = nullptr;
    QPushButton* m_applySize = nullptr;
    ColorWell* m_color = nullptr;
    QVBoxLayout* m_linkSpot = nullptr;
    SelectedTextLinkControls* m_linkControls = nullptr;
    QPushButton* m_clear = nullptr;
    InspectorPicker* m_level = nullptr;
};

} // namespace tovalen
