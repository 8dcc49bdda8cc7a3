/*
 * Declares the inspector panel that edits one page section through SectionEdits. The build methods
 * create the controls, the refresh methods put a section's values into them, and the public
 * getters hand out those same controls. The view, the edits object and the section address are
 * shared by the whole group, so an edit needs no widget outside it. Sliders have a common helper
 * that is told which SectionEdits method to call.
 */
#pragma once

#include "inspector/SectionEdits.h"

#include <QUuid>
#include <QWidget>

class QCheckBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace tovalen {

class ColorWell;
class EditorView;
class InspectorPicker;
class InspectorSlider;

// The "Section layout" group: the selected section's columns and widths, gaps,
// padding, background colour and image, and its duplicate, move and delete actions.
// Built once; every refresh shows the selected section in place. Each control
// writes for the section it shows, found again by its identifier at the time of
// the write.
class SectionGroup : public QWidget
{
    Q_OBJECT
public:
    // The view is kept as a reference, so it must outlive this widget.
    explicit SectionGroup(EditorView& view, QWidget* parent = nullptr);

    void refresh();

    // The getters only lend their pointers. A caller may read or drive a control but must not
    // delete it, and gets null for one that has not been created yet.
    QPushButton* copyButton() const { return m_copy; }
    QPushButton* duplicateButton() const { return m_duplicate; }
    InspectorPicker* columns() const { return m_columns; }
    QWidget* alignmentRow() const { return m_alignmentRow; }
    InspectorPicker* verticalAlignment() const { return m_verticalAlignment; }
    QWidget* widthRows() const { return m_widthRows; }
    InspectorSlider* columnWidths() const { return m_columnWidths; }
    QLabel* widthsText() const { return m_widthsText; }
    QPushButton* equalWidths() const { return m_equalWidths; }
    InspectorSlider* columnGap() const { return m_columnGap; }
    QLabel* columnGapText() const { return m_columnGapText; }
    InspectorSlider* rowGap() const { return m_rowGap; }
    QLabel* rowGapText() const { return m_rowGapText; }
    QCheckBox* useSitePadding() const { return m_useSitePadding; }
    InspectorSlider* padding() const { return m_padding; }
    QLabel* paddingText() const { return m_paddingText; }
    QCheckBox* useSiteBackground() const { return m_useSiteBackground; }
    ColorWell* backgroundWell() const { return m_backgroundWell; }
    QPushButton* chooseImage() const { return m_chooseImage; }
    QWidget* imageRows() const { return m_imageRows; }
    InspectorPicker* backgroundWidth() const { return m_backgroundWidth; }
    InspectorPicker* imageSizing() const { return m_imageSizing; }
    QPushButton* removeImage() const { return m_removeImage; }
    InspectorSlider* horizontalPosition() const { return m_horizontalPosition; }
    InspectorSlider* verticalPosition() const { return m_verticalPosition; }
    ColorWell* overlayWell() const { return m_overlayWell; }
    InspectorSlider* overlayOpacity() const { return m_overlayOpacity; }
    QPushButton* upButton() const { return m_up; }
    QPushButton* downButton() const { return m_down; }
    QPushButton* deleteButton() const { return m_delete; }

private:
    void buildActions(QVBoxLayout* layout);
    void buildColumns(QVBoxLayout* layout);
    void buildSpacing(QVBoxLayout* layout);
    void buildBackground(QVBoxLayout* layout);
    // Unlike its siblings this takes no layout, so the place for its rows has to come from the
    // members and not from the caller.
    void buildImageRows();
    void buildMoves(QVBoxLayout* layout);
    // The write argument is a pointer to the SectionEdits method that stores the slider's value.
    // One helper can thus serve the gap, padding and position sliders alike, as long as each
    // setter returns void and takes a section address and a double.
    InspectorSlider* addSlider(QVBoxLayout* layout, const QString& title, double minimum, double maximum,
                               double step, void (SectionEdits::*write)(const SectionAddress&, double));
    // These take the section as const, so showing it cannot alter it. refreshMoves() gets no
    // section and must find what it needs through the members.
    void refreshColumns(const Section& section);
    void refreshSpacing(const Section& section);
    void refreshBackground(const Section& section);
    void refreshMoves();

    // Members are initialised in this order, whatever order an initialiser list uses: the view
    // first, then the edits, then the address. Keep the view ahead of anything built from it.
    EditorView& m_view;
    SectionEdits m_edits;
    SectionAddress m_address;
    QPushButton* m_copy = nullptr;
    QPushButton* m_duplicate = nullptr;
    InspectorPicker* m_columns = nullptr;
    QWidget* m_alignmentRow = nullptr;
    InspectorPicker* m_verticalAlignment = nullptr;
    QWidget* m_widthRows = nullptr;
    InspectorSlider* m_columnWidths = nullptr;
    QLabel* m_widthsText = nullptr;
    QPushButton* m_equalWidths = nullptr;
    InspectorSlider* m_columnGap = nullptr;
    QLabel* m_columnGapText = nullptr;
    InspectorSlider* m_rowGap = nullptr;
    QLabel* m_rowGapText = nullptr;
    QCheckBox* m_useSitePadding = nullptr;
    InspectorSlider* m_padding = nullptr;
    QLabel* m_paddingText = nullptr;
    QCheckBox* m_useSiteBackground = nullptr;
    ColorWell* m_backgroundWell = nullptr;
    QPushButton* m_chooseImage = nullptr;
    QWidget* m_imageRows = nullptr;
    InspectorPicker* m_backgroundWidth = nullptr;
    InspectorPicker* m_imageSizing = nullptr;
    QPushButton* m_removeImage = nullptr;
    InspectorSlider* m_horizontalPosition = nullptr;
    InspectorSlider* m_verticalPosition = nullptr;
    ColorWell* m_overlayWell = nullptr;
    InspectorSlider* m_overlayOpacity = nullptr;
    QPushButton* m_up = nullptr;
    QPushButton* m_down = nullptr;
    QPushButton* m_delete = nullptr;
};

} // namespace tovalen
