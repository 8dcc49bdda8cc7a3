#pragma once

#include "inspector/ComponentControls.h"
#include "inspector/ListedAlike.h"
#include "model/PagesSeen.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace tovalen {

class InspectorPicker;
class KeyedLineEdit;

// Where a button or an image leads: a page of the site, or a typed web or e-mail
// address with its new-tab flag. A chosen page hides the address but keeps it.
class LinkControls : public ComponentControls
{
    Q_OBJECT
public:
    LinkControls(EditorView& view, ComponentEdits& edits, bool image, QWidget* parent = nullptr);

    InspectorPicker* destination() const { return m_destination; }
    QWidget* addressRows() const { return m_addressRows; }
    KeyedLineEdit* address() const { return m_addressField; }
    QCheckBox* newTab() const { return m_newTab; }
    QLabel* missingNote() const { return m_missingNote; }
    // Images only.
    QPushButton* removeLink() const { return m_removeLink; }

protected:
    void refresh(const Component& component) override;

private:
    void showPages();

    bool m_image;
    InspectorPicker* m_destination = nullptr;
    QWidget* m_addressRows = nullptr;
    KeyedLineEdit* m_addressField = nullptr;
    QCheckBox* m_newTab = nullptr;
    QLabel* m_missingNote = nullptr;
    QPushButton* m_removeLink = nullptr;
    PagesSeen m_listedPages{listedAlike};
};

} // namespace tovalen
