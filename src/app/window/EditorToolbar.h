/*
 * Declares a tool bar that keeps a pointer to each action, menu and picker it makes, so that
 * refresh() can update them in place and other code can reach them through the getters. The build
 * helpers run from the constructor, which fills the pointers before a caller can use a getter.
 */
#pragma once

#include <QToolBar>

class QAction;
class QComboBox;
class QMenu;

namespace tovalen {

class EditorView;

// The window's commands: adding pages, sections and components, pasting, the image
// library, the canvas width, the code pane and preview mode, the browser preview,
// and the "Publish / Export" menu. Built once; its actions are updated in place.
class EditorToolbar : public QToolBar
{
    Q_OBJECT
public:
    explicit EditorToolbar(EditorView& view, QWidget* parent = nullptr);

    // The getters hand out objects that stay owned by the tool bar, so callers must not delete
    // them. A label, check mark or enabled flag that refresh() manages is overwritten at its next
    // run.
    QAction* pageAction() const { return m_page; }
    QAction* sectionAction() const { return m_section; }
    QAction* componentsAction() const { return m_components; }
    QMenu* componentsMenu() const { return m_componentsMenu; }
    QAction* pasteAction() const { return m_paste; }
    QAction* assetsAction() const { return m_assets; }
    QComboBox* devicePicker() const { return m_device; }
    QAction* codeAction() const { return m_code; }
    QAction* previewAction() const { return m_preview; }
    QAction* browserAction() const { return m_browser; }
    QAction* publishAction() const { return m_publish; }
    QMenu* publishMenu() const { return m_publishMenu; }
    QAction* menuBrowserAction() const { return m_menuBrowser; }
    QAction* serverStateAction() const { return m_serverState; }
    QAction* checkWebsiteAction() const { return m_checkWebsite; }
    QAction* issueBordersAction() const { return m_issueBorders; }
    QAction* exportAction() const { return m_export; }
    QAction* publishingSetupAction() const { return m_publishingSetup; }
    QAction* publishWebsiteAction() const { return m_publishWebsite; }
    QAction* openPublishedAction() const { return m_openPublished; }

private:
    QAction* addButton(const QString& label, const QString& iconName, const QString& help);
    // Measures the button under both labels, so the action has to be on the bar already.
    void keepWidthOfLongerLabel(QAction& action, const QString& longerLabel);
    QMenu* addMenuButton(QAction* action);
    void buildComponentsMenu();
    void buildDevicePicker();
    void buildPublishMenu();
    // Connected to the signals of the state, the view and the preview server; it only reads from
    // them.
    void refresh();

    // Held by reference and used by every command, so the view has to outlive the tool bar.
    EditorView& m_view;
    QAction* m_page = nullptr;
    QAction* m_section = nullptr;
    QAction* m_components = nullptr;
    QMenu* m_componentsMenu = nullptr;
    QAction* m_paste = nullptr;
    QAction* m_assets = nullptr;
    QComboBox* m_device = nullptr;
    QAction* m_code = nullptr;
    QAction* m_preview = nullptr;
    QAction* m_browser = nullptr;
    QAction* m_publish = nullptr;
    QMenu* m_publishMenu = nullptr;
    QAction* m_menuBrowser = nullptr;
    QAction* m_serverState = nullptr;
    QAction* m_checkWebsite = nullptr;
    QAction* m_issueBorders = nullptr;
    QAction* m_export = nullptr;
    QAction* m_publishingSetup = nullptr;
    QAction* m_publishWebsite = nullptr;
    QAction* m_openPublished = nullptr;
};

} // namespace tovalen
