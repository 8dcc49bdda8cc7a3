#pragma once

#include "inspector/ListedAlike.h"
#include "model/PagesSeen.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tovalen {

class EditorView;
class InspectorPicker;

// Puts a link on the words selected on the canvas. The controls edit the editor's
// selection link values; a write to the words happens only on Apply Link, Remove
// Link, the underline box, and the new-tab box when the destination is valid. Each
// write is an undo step of its own, and none happens without a valid selection.
// The block follows the editor's values and the site's pages by itself.
class SelectedTextLinkControls : public QWidget
{
    Q_OBJECT
public:
    explicit SelectedTextLinkControls(EditorView& view, QWidget* parent = nullptr);

    // Shows the editor's current values; runs on every change of them or of the site.
    void refresh();

    InspectorPicker* destinationPicker() const { return m_destination; }
    // Shown with the new-tab box and its note only while no page is chosen.
    QLineEdit* addressField() const { return m_address; }
    QCheckBox* newTabBox() const { return m_newTab; }
    QLabel* newTabNote() const { return m_newTabNote; }
    QCheckBox* underlineBox() const { return m_underline; }
    QPushButton* applyButton() const { return m_apply; }
    QPushButton* removeButton() const { return m_remove; }

private:
    void showPages();
    void newTabClicked(bool on);
    void underlineClicked(bool on);
    void applyLink();
    void removeLink();

    EditorView& m_view;
    InspectorPicker* m_destination = nullptr;
    QLineEdit* m_address = nullptr;
    QCheckBox* m_newTab = nullptr;
    QLabel* m_newTabNote = nullptr;
    QCheckBox* m_underline = nullptr;
    QPushButton* m_apply = nullptr;
    QPushButton* m_remove = nullptr;
    PagesSeen m_listedPages{listedAlike};
};

} // namespace tovalen
