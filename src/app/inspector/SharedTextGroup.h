#pragma once

#include "inspector/SiteWideEdits.h"

#include <QWidget>

class QCheckBox;
class QVBoxLayout;

namespace tovalen {

class ColorWell;
class EditorView;
class InspectorMultilineEditor;
class InspectorPicker;

// The "Shared header and footer" group: whether each shows, its text, colours and
// alignment. Hiding a text keeps it, and its editor stays editable meanwhile.
class SharedTextGroup : public QWidget
{
    Q_OBJECT
public:
    // The controls of the header or of the footer.
    struct Block
    {
        QCheckBox* shown = nullptr;
        InspectorMultilineEditor* text = nullptr;
        ColorWell* textColor = nullptr;
        ColorWell* background = nullptr;
        InspectorPicker* alignment = nullptr;
    };

    SharedTextGroup(EditorView& view, SiteWideEdits& edits, QWidget* parent = nullptr);

    void refresh();

    const Block& header() const { return m_header; }
    const Block& footer() const { return m_footer; }

    // Undo keys, also the editors' focus keys.
    static QString headerKey();
    static QString footerKey();

private:
    using Part = SiteWideEdits::SharedPart;
    Block makeBlock(QVBoxLayout* layout, Part part);

    EditorView& m_view;
    SiteWideEdits& m_edits;
    Block m_header;
    Block m_footer;
};

} // namespace tovalen
