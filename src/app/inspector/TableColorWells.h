#pragma once

#include "inspector/ComponentControls.h"

namespace tovalen {

class ColorWell;

// The table's seven colour wells, the two of the selected cell first. A cell
// without colours of its own shows the table's.
class TableColorWells : public ComponentControls
{
    Q_OBJECT
public:
    TableColorWells(EditorView& view, ComponentEdits& edits, QWidget* parent = nullptr);

    ColorWell* cellBackground() const { return m_cellBackground; }
    ColorWell* cellBorder() const { return m_cellBorder; }
    ColorWell* textColor() const { return m_text; }
    ColorWell* background() const { return m_background; }
    ColorWell* headerBackground() const { return m_header; }
    ColorWell* outsideBorder() const { return m_outside; }
    ColorWell* borderColor() const { return m_border; }

protected:
    void refresh(const Component& component) override;

private:
    ColorWell* m_cellBackground = nullptr;
    ColorWell* m_cellBorder = nullptr;
    ColorWell* m_text = nullptr;
    ColorWell* m_background = nullptr;
    ColorWell* m_header = nullptr;
    ColorWell* m_outside = nullptr;
    ColorWell* m_border = nullptr;
};

} // namespace tovalen
