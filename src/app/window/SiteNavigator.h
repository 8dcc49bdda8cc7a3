#pragma once

#include <QWidget>

class QLabel;
class QMenu;
class QToolButton;

namespace tovalen {

class EditorView;
class PageListModel;
class PageListView;

// The first column of the editor window: the website's title with its rename
// button, the page list, the page bar and a note. Built once and updated in place
// from the editor; its selection always follows the selected page's identifier.
class SiteNavigator : public QWidget
{
    Q_OBJECT
public:
    explicit SiteNavigator(EditorView& view, QWidget* parent = nullptr);

    PageListView* pageList() const { return m_list; }
    PageListModel* pageModel() const { return m_model; }
    QLabel* titleLabel() const { return m_title; }
    QToolButton* renameButton() const { return m_rename; }
    QToolButton* addButton() const { return m_add; }
    QToolButton* upButton() const { return m_up; }
    QToolButton* downButton() const { return m_down; }
    QToolButton* duplicateButton() const { return m_duplicate; }
    QToolButton* deleteButton() const { return m_delete; }
    // The context menu of a row, built for that row's page.
    QMenu* rowMenu(int row);

private:
    QWidget* makeHeader();
    QWidget* makePageBar();
    QToolButton* makeBarButton(const QString& iconName, const QString& label);
    void websiteChanged();
    void selectPageRow();
    void updatePageBar();
    void rowSelected();

    EditorView& m_view;
    PageListModel* m_model = nullptr;
    PageListView* m_list = nullptr;
    QLabel* m_title = nullptr;
    QToolButton* m_rename = nullptr;
    QToolButton* m_add = nullptr;
    QToolButton* m_up = nullptr;
    QToolButton* m_down = nullptr;
    QToolButton* m_duplicate = nullptr;
    QToolButton* m_delete = nullptr;
    QMenu* m_rowMenu = nullptr;
    bool m_selectingRow = false;
};

} // namespace tovalen
