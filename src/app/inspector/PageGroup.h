#pragma once

#include <QUuid>
#include <QWidget>

class QCheckBox;
class QLabel;

namespace tovalen {

class EditorView;
class InspectorEdits;
class InspectorMultilineEditor;
class KeyedLineEdit;

// The "Page" group: the selected page's navigation switch, title, address, browser
// title and description. Every field writes for the page it shows, found again by
// its identifier at the time of the write.
class PageGroup : public QWidget
{
    Q_OBJECT
public:
    PageGroup(EditorView& view, InspectorEdits& edits, QWidget* parent = nullptr);

    void refresh();

    QLabel* hint() const { return m_hint; }
    QCheckBox* showInNavigation() const { return m_showInNavigation; }
    KeyedLineEdit* titleField() const { return m_title; }
    KeyedLineEdit* addressField() const { return m_address; }
    KeyedLineEdit* browserTitleField() const { return m_browserTitle; }
    InspectorMultilineEditor* descriptionField() const { return m_description; }
    QLabel* homeNote() const { return m_homeNote; }
    QLabel* exportPreview() const { return m_exportPreview; }

private:
    void buildPageRows();

    EditorView& m_view;
    InspectorEdits& m_edits;
    QUuid m_pageID;
    QLabel* m_hint = nullptr;
    QWidget* m_pageRows = nullptr;
    QCheckBox* m_showInNavigation = nullptr;
    KeyedLineEdit* m_title = nullptr;
    QLabel* m_homeNote = nullptr;
    QWidget* m_addressRows = nullptr;
    KeyedLineEdit* m_address = nullptr;
    QLabel* m_exportPreview = nullptr;
    KeyedLineEdit* m_browserTitle = nullptr;
    InspectorMultilineEditor* m_description = nullptr;
};

} // namespace tovalen
