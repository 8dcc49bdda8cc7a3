/*
 * Builds the window's row of command buttons once and from then on only updates it. A click does
 * no work here: it calls the view or writes to its state, for instance setNaming() or
 * setShowCode(). Results come back through the change signals connected at the end of the
 * constructor. Each of these signals runs the whole of refresh(), which reads the view and its
 * state anew and sets labels, check marks, tool tips and enabled flags. refresh() uses the stored
 * pointers without null checks, so the buttons, menus and device picker have to be built before it
 * first runs.
 */
#include "window/EditorToolbar.h"

#include "editor/EditorView.h"
#include "widgets/EditorIcons.h"
#include "widgets/PickerListClickThrough.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace tovalen {

EditorToolbar::EditorToolbar(EditorView& view, QWidget* parent)
    : QToolBar(QStringLiteral("Toolbar"), parent), m_view(view)
{
    // QMainWindow::saveState() and restoreState() tell tool bars apart by their object name, so a
    // different name here would no longer match a saved layout.
    setObjectName(QStringLiteral("EditorToolbar"));
    setMovable(false);
    setFloatable(false);
    // Set before the buttons are made and measured: keepWidthOfLongerLabel() relies on size hints,
    // and those depend on where the text stands.
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setIconSize(QSize(18, 18));

    // Buttons are appended, so the order of the statements from here to buildPublishMenu() is
    // their order on the bar.
    m_page =
        addButton(QStringLiteral("Page"), QStringLiteral("document-new"), QStringLiteral("Add a new page"));
    connect(m_page, &QAction::triggered, this, [this] { m_view.state().setNaming(EditorNameAction::Page); });
    m_section = addButton(QStringLiteral("Section"), QStringLiteral("list-add"),
                          QStringLiteral("Add a section to the selected page"));
    connect(m_section, &QAction::triggered, this, [this] { m_view.addSection(); });
    buildComponentsMenu();
    m_paste = addButton(QStringLiteral("Paste"), QStringLiteral("edit-paste"),
                        QStringLiteral("Paste the copied section or component onto this page"));
    connect(m_paste, &QAction::triggered, this, [this] { m_view.pasteContent(); });
    m_assets = addButton(QStringLiteral("Assets"), QStringLiteral("insert-image"),
                         QStringLiteral("Browse site images or import an image"));
    connect(m_assets, &QAction::triggered, this, [this] { m_view.state().setShowAssets(true); });
    buildDevicePicker();
    // The help text is left empty because refresh() sets one that fits the current state; Preview
    // and Open in Browser do the same.
    m_code = addButton(QStringLiteral("Code"), QStringLiteral("text-x-script"), QString());
    m_code->setCheckable(true);
    // toggled also fires when code calls setChecked(), not only on a click, which is why refresh()
    // blocks the action's signals while it copies the state into it.
    connect(m_code, &QAction::toggled, this, [this](bool on) { m_view.state().setShowCode(on); });
    m_preview = addButton(QStringLiteral("Preview"), QStringLiteral("view-reveal"), QString());
    m_preview->setCheckable(true);
    connect(m_preview, &QAction::toggled, this, [this](bool on) { m_view.state().setPreview(on); });
    m_browser = addButton(QStringLiteral("Open in Browser"), QStringLiteral("web-browser"), QString());
    connect(m_browser, &QAction::triggered, this, [this] { m_view.openBrowserPreview(); });
    // This has to stay the longer of the two labels that refresh() gives the button; if those
    // texts change, change this one too.
    keepWidthOfLongerLabel(*m_browser, QStringLiteral("Refresh Browser Preview"));
    buildPublishMenu();

    // Toolbar buttons take part in Tab focus like any other control; the device
    // picker's box is no control (its picker takes the focus itself).
    for (QAction* action : actions()) {
        // For the device picker widgetForAction() gives the plain box, so the cast yields null and
        // the box is skipped. The loop reaches only what is already on the bar, so it has to
        // follow the last added button.
        if (auto* button = qobject_cast<QToolButton*>(widgetForAction(action)))
            button->setFocusPolicy(Qt::TabFocus);
    }

    // The signal carries the changed field, but refresh() takes no argument, so a change of any
    // field updates everything.
    connect(&view.state(), &EditorState::changed, this, &EditorToolbar::refresh);
    connect(&view, &EditorView::websiteChanged, this, &EditorToolbar::refresh);
    connect(&view, &EditorView::servicesChanged, this, &EditorToolbar::refresh);
    connect(&view.browserPreview(), &BrowserPreviewServer::runningChanged, this, &EditorToolbar::refresh);
    // Nothing has been signalled yet, so this first call gives the actions their starting state
    // and the missing tool tips.
    refresh();
}

QAction* EditorToolbar::addButton(const QString& label, const QString& iconName, const QString& help)
{
    QAction* action = addAction(editorIcon(iconName), label);
    action->setToolTip(help);
    return action;
}

// A button whose label changes keeps the width of its longer label, so the buttons
// after it stay where they are.
void EditorToolbar::keepWidthOfLongerLabel(QAction& action, const QString& longerLabel)
{
    // Null when the action has no tool button on this bar, so call this only after addButton().
    auto* button = qobject_cast<QToolButton*>(widgetForAction(&action));
    if (!button)
        return;
    const QString label = action.text();
    // The longer text is put on the button just long enough to measure it. If the long label needs
    // 150 pixels and the short one 100, the minimum becomes max(150, 100) = 150 and a switch
    // between them moves nothing.
    action.setText(longerLabel);
    const int widest = button->sizeHint().width();
    action.setText(label);
    button->setMinimumWidth(std::max(widest, button->sizeHint().width()));
}

// Hangs an empty menu on an action that is already on the bar; without its button the popup mode
// could not be set. The tool bar is the menu's parent, as QAction::setMenu() takes no ownership.
// With InstantPopup a press opens the menu and doesn't trigger the action itself.
QMenu* EditorToolbar::addMenuButton(QAction* action)
{
    auto* menu = new QMenu(this);
    action->setMenu(menu);
    if (auto* button = qobject_cast<QToolButton*>(widgetForAction(action)))
        button->setPopupMode(QToolButton::InstantPopup);
    return menu;
}

void EditorToolbar::buildComponentsMenu()
{
    m_components = addButton(QStringLiteral("Components"), QStringLiteral("view-grid"),
                             QStringLiteral("Add a heading, text, image, button, divider, spacer, or table"));
    m_componentsMenu = addMenuButton(m_components);
    for (ComponentKind kind : allComponentKinds()) {
        QString title = componentKindText(kind);
        // Turns a text such as "table" into "Table". Indexing needs at least one character, so no
        // kind may have an empty text.
        title[0] = title[0].toUpper();
        QAction* item = m_componentsMenu->addAction(title);
        // `kind` is captured by value because the loop variable is gone by the time an item is
        // chosen.
        connect(item, &QAction::triggered, this, [this, kind] {
            // Out of the inspector first: a focused control that the new selection hides
            // would hand the keys on to whatever comes next, and that could select it.
            m_view.returnKeyboardToCanvas();
            m_view.addComponent(kind);
            // Typing goes on in the new component, never in whichever control had the keys.
            m_view.returnKeyboardToCanvas();
        });
    }
}

void EditorToolbar::buildDevicePicker()
{
    // Made without a parent; addWidget() at the end hands the box, and with it the picker and its
    // label, to the tool bar.
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(4, 0, 4, 0);
    layout->setSpacing(0);
    m_device = new QComboBox;
    m_device->setFixedWidth(110);
    m_device->setToolTip(QStringLiteral("Choose desktop, tablet, or phone canvas width"));
    m_device->setAccessibleName(QStringLiteral("Canvas"));
    PickerListClickThrough::install(*m_device);
    // The device is stored as an int beside its text, so choosing and finding an entry depend on
    // neither the wording nor the position in the list.
    for (EditorDevice device : allEditorDevices())
        m_device->addItem(editorDeviceText(device), int(device));
    // activated fires only when the user picks an entry, unlike currentIndexChanged, so refresh()
    // setting the index can't write the device back to the state.
    connect(m_device, &QComboBox::activated, this,
            [this](int index) { m_view.state().setDevice(EditorDevice(m_device->itemData(index).toInt())); });
    layout->addWidget(m_device, 0, Qt::AlignCenter);
    auto* label = new QLabel(QStringLiteral("Canvas"));
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    addWidget(box);
}

void EditorToolbar::buildPublishMenu()
{
    m_publish = addButton(QStringLiteral("Publish / Export"), QStringLiteral("send-to"),
                          QStringLiteral("Export the website to a folder"));
    m_publishMenu = addMenuButton(m_publish);
    m_menuBrowser = m_publishMenu->addAction(QStringLiteral("Open in Browser"));
    // This entry toggles the server, while the toolbar button of the same name calls
    // openBrowserPreview(). While the server runs, the button offers a refresh and this entry
    // offers to stop it.
    connect(m_menuBrowser, &QAction::triggered, this, [this] { m_view.toggleBrowserPreview(); });
    m_serverState = m_publishMenu->addAction(QString());
    // A line of information, not a command: it stays disabled, and refresh() only changes its
    // text.
    m_serverState->setEnabled(false);
    m_publishMenu->addSeparator();
    m_checkWebsite = m_publishMenu->addAction(QStringLiteral("Check Website…"));
    connect(m_checkWebsite, &QAction::triggered, this, [this] { m_view.checkWebsite(); });
    m_issueBorders = m_publishMenu->addAction(QStringLiteral("Show Issue Borders"));
    m_issueBorders->setCheckable(true);
    connect(m_issueBorders, &QAction::toggled, this,
            [this](bool on) { m_view.state().setShowIssueBorders(on); });
    m_export = m_publishMenu->addAction(QStringLiteral("Export Website…"));
    connect(m_export, &QAction::triggered, this, [this] { m_view.exportSite(); });
    m_publishingSetup = m_publishMenu->addAction(QStringLiteral("Publishing Setup…"));
    connect(m_publishingSetup, &QAction::triggered, this, [this] { m_view.state().setShowPublishing(true); });
    m_publishWebsite = m_publishMenu->addAction(QStringLiteral("Publish Website…"));
    connect(m_publishWebsite, &QAction::triggered, this, [this] { m_view.publishWebsite(); });
    m_openPublished = m_publishMenu->addAction(QStringLiteral("Open Published Website"));
    m_openPublished->setToolTip(QStringLiteral("Set the Public Website URL in Publishing Setup"));
    // QMenu shows no tool tips for its actions unless told to, so the hint on Open Published
    // Website would stay hidden.
    m_publishMenu->setToolTipsVisible(true);
    connect(m_openPublished, &QAction::triggered, this, [this] { m_view.openPublishedWebsite(); });
}

// Brings the actions in line with the view and its state. It may run at any time and any number of
// times, since it keeps nothing from the call before. Add Page, Publish / Export and Export
// Website are not touched here and so stay enabled.
void EditorToolbar::refresh()
{
    const EditorState& state = m_view.state();
    const bool page = m_view.pageIndex().has_value();
    const bool running = m_view.browserPreview().isRunning();
    m_section->setEnabled(page);
    m_components->setEnabled(page);
    m_paste->setEnabled(m_view.canPaste());
    m_assets->setEnabled(page && m_view.isFeatureAvailable(EditorFeature::Assets));
    {
        // findData() compares with the int stored by buildDevicePicker(); a device that is not in
        // the list gives -1, which leaves the picker without a choice.
        const QSignalBlocker blocker(m_device);
        m_device->setCurrentIndex(m_device->findData(int(state.device())));
    }
    {
        // Without the blocker setChecked() would emit toggled and call setShowCode() in the middle
        // of handling a state change. Preview and Show Issue Borders are guarded for the same
        // reason.
        const QSignalBlocker blocker(m_code);
        m_code->setChecked(state.showCode());
    }
    m_code->setToolTip(state.showCode() ? QStringLiteral("Hide the HTML and CSS code pane")
                                        : QStringLiteral("Show the generated HTML and CSS"));
    {
        const QSignalBlocker blocker(m_preview);
        m_preview->setChecked(state.preview());
    }
    m_preview->setToolTip(state.preview() ? QStringLiteral("Return to editing")
                                          : QStringLiteral("Preview the website"));
    m_browser->setText(running ? QStringLiteral("Refresh Browser Preview")
                               : QStringLiteral("Open in Browser"));
    // While the server runs, its address is added on a second line, but only once there is one;
    // otherwise the tip ends after the sentence.
    m_browser->setToolTip(
        running ? QStringLiteral("Local preview server is running. Open a fresh snapshot with your latest edits.") +
                      (m_view.browserPreviewAddress().isEmpty()
                           ? QString()
                           : u'\n' + m_view.browserPreviewAddress().toString(QUrl::FullyEncoded))
                : QStringLiteral("Start localhost and open the current page in your browser"));
    // Disabled while a browser is being opened, so that a second click can't ask for another one
    // meanwhile.
    m_browser->setEnabled(page && !state.openingBrowser());

    m_menuBrowser->setText(running ? QStringLiteral("Stop Browser Preview")
                                   : QStringLiteral("Open in Browser"));
    m_menuBrowser->setEnabled(page && !state.openingBrowser());
    m_serverState->setText(running ? QStringLiteral("Local preview server is running")
                                   : QStringLiteral("Local preview server is stopped"));
    m_checkWebsite->setEnabled(m_view.isFeatureAvailable(EditorFeature::SiteCheck));
    {
        const QSignalBlocker blocker(m_issueBorders);
        m_issueBorders->setChecked(state.showIssueBorders());
    }
    m_publishingSetup->setEnabled(m_view.isFeatureAvailable(EditorFeature::PublishingSetup));
    m_publishWebsite->setEnabled(m_view.isFeatureAvailable(EditorFeature::PublishReview));
    // Enabled only when the view has a published address; the entry's tool tip tells the user
    // where to set one.
    m_openPublished->setEnabled(m_view.publishedAddress().has_value());
}

} // namespace tovalen
