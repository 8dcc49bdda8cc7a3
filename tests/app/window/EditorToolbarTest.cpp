/*
 * Checks that the editor's toolbar and its text format commands stay in step with an EditorView,
 * in both directions. Triggered actions have to change the editor's state or its site, and changes
 * to the page, clipboard, features or services have to show in what is enabled, checked or
 * labelled. The browser preview tests also start the local server, fetch its page and lead
 * failures into the editor's message. Opening the browser ends in a later turn of the event loop,
 * so those tests wait until openingBrowser() is false before they check the result.
 */
#include "WidgetTestSupport.h"

#include "common/Error.h"
#include "editor/TextFormattingTarget.h"
#include "window/EditorToolbar.h"
#include "window/FormatCommands.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace tovalen {
namespace {

using test::EditorHarness;
using test::SampleEditorSite;

// The base class is built first, so its view exists when the toolbar is bound to it, and the
// toolbar is destroyed before the view.
struct ToolbarHarness : EditorHarness
{
    explicit ToolbarHarness(Website site = SampleEditorSite().site,
                            EditorView::Services services = {noExport(), {}})
        : EditorHarness(std::move(site), std::move(services)), toolbar(*view)
    {}
    // The body of this destructor runs before the toolbar and the base are destroyed, so the
    // services stop while both still exist.
    ~ToolbarHarness() { view->stopServices(); }

    EditorToolbar toolbar;
};

// The first three flags set up the situation; the remaining five are the expected enabled states
// of the actions.
struct EnabledCase
{
    // Becomes part of the test's name, so it must be unique and made of letters and digits.
    const char* name;
    bool page;
    bool clipboard;
    bool pasteService;
    bool section, components, paste, assets, browser;
};

class ToolbarEnabledStates : public ::testing::TestWithParam<EnabledCase>
{};

TEST_P(ToolbarEnabledStates, FollowThePageTheClipboardAndThePluggedServices)
{
    const test::QtWarningGuard warnings;
    ToolbarHarness harness;
    const EnabledCase& c = GetParam();
    // Switched on in each case, so that the expected state of the assets action depends on the
    // page alone.
    harness.view->setFeatureAvailable(EditorFeature::Assets, true);
    // The function does nothing; that one has been set is what the paste action depends on.
    if (c.pasteService)
        harness.view->setPasteContent([](const std::optional<QUuid>&) {});
    // Without this call the editor counts as having no page shown, which is the situation of the
    // NoPage case.
    if (c.page)
        harness.view->contentShown();
    if (c.clipboard)
        harness.state().setCopiedContent(Section());
    const EditorToolbar& toolbar = harness.toolbar;
    // These five are expected to be enabled in each case, even with no page shown.
    EXPECT_TRUE(toolbar.pageAction()->isEnabled());
    EXPECT_TRUE(toolbar.devicePicker()->isEnabled());
    EXPECT_TRUE(toolbar.codeAction()->isEnabled());
    EXPECT_TRUE(toolbar.previewAction()->isEnabled());
    EXPECT_TRUE(toolbar.publishAction()->isEnabled());
    EXPECT_EQ(toolbar.sectionAction()->isEnabled(), c.section);
    EXPECT_EQ(toolbar.componentsAction()->isEnabled(), c.components);
    // Paste needs a page, copied content and a paste function together. Three cases each leave out
    // one of them and expect it disabled; PageAndClipboard has all three and expects it enabled.
    EXPECT_EQ(toolbar.pasteAction()->isEnabled(), c.paste);
    EXPECT_EQ(toolbar.assetsAction()->isEnabled(), c.assets);
    EXPECT_EQ(toolbar.browserAction()->isEnabled(), c.browser);
    // The toolbar button and the menu entry open the same preview, so both have to follow the same
    // condition.
    EXPECT_EQ(toolbar.menuBrowserAction()->isEnabled(), c.browser);
}

INSTANTIATE_TEST_SUITE_P(
    States, ToolbarEnabledStates,
    ::testing::Values(EnabledCase{"NoPage", false, true, true, false, false, false, false, false},
                      EnabledCase{"PageWithoutClipboard", true, false, true, true, true, false, true, true},
                      EnabledCase{"PageAndClipboard", true, true, true, true, true, true, true, true},
                      EnabledCase{"PasteNotPluggedIn", true, true, false, true, true, false, true, true}),
    [](const ::testing::TestParamInfo<EnabledCase>& info) { return info.param.name; });

TEST(EditorToolbarTest, CommandsOfLaterSheetsStayDisabledUntilPluggedIn)
{
    const test::QtWarningGuard warnings;
    ToolbarHarness harness;
    // Shows the page first, so that the actions found disabled below are not disabled merely for
    // want of a page.
    harness.view->contentShown();
    const EditorToolbar& toolbar = harness.toolbar;
    EXPECT_FALSE(toolbar.assetsAction()->isEnabled());
    EXPECT_FALSE(toolbar.checkWebsiteAction()->isEnabled());
    EXPECT_FALSE(toolbar.publishingSetupAction()->isEnabled());
    EXPECT_FALSE(toolbar.publishWebsiteAction()->isEnabled());
    EXPECT_FALSE(toolbar.openPublishedAction()->isEnabled());
    // Export and issue borders depend on no feature flag and are usable before the loop below
    // switches the features on.
    EXPECT_TRUE(toolbar.exportAction()->isEnabled());
    EXPECT_TRUE(toolbar.issueBordersAction()->isEnabled());
    for (EditorFeature feature : {EditorFeature::Assets, EditorFeature::SiteCheck,
                                  EditorFeature::PublishingSetup, EditorFeature::PublishReview})
        harness.view->setFeatureAvailable(feature, true);
    EXPECT_TRUE(toolbar.assetsAction()->isEnabled());
    EXPECT_TRUE(toolbar.checkWebsiteAction()->isEnabled());
    EXPECT_TRUE(toolbar.publishingSetupAction()->isEnabled());
    EXPECT_TRUE(toolbar.publishWebsiteAction()->isEnabled());

    // A copy: changing it does not touch the editor until write() hands the whole site back.
    Website site = harness.site();
    PublishingConnection connection(QStringLiteral("ftps"));
    connection.publicWebsiteURL = QStringLiteral("https://example.com");
    site.publishingConnection = connection;
    harness.view->write(site);
    // Disabled at the start of the test, when the site had no publishing connection with a public
    // address.
    EXPECT_TRUE(toolbar.openPublishedAction()->isEnabled());
    EXPECT_EQ(toolbar.openPublishedAction()->toolTip(), "Set the Public Website URL in Publishing Setup");
}

TEST(EditorToolbarTest, MenusTogglesAndPickerDriveTheEditor)
{
    const test::QtWarningGuard warnings;
    const SampleEditorSite sample;
    ToolbarHarness harness(sample.site);
    harness.state().setPageID(sample.contact);
    EditorToolbar& toolbar = harness.toolbar;

    QStringList kinds;
    for (QAction* action : toolbar.componentsMenu()->actions())
        kinds.append(action->text());
    EXPECT_EQ(kinds, QStringList({"Heading", "Text", "Image", "Button", "Divider", "Spacer", "Table"}));
    // Switched on only so that the component added below can be seen to switch it off again and
    // return to editing.
    harness.state().setPreview(true);
    EXPECT_TRUE(toolbar.previewAction()->isChecked());
    // Index 5 is "Spacer" in the list checked above, counting from "Heading" at 0.
    toolbar.componentsMenu()->actions()[5]->trigger();
    // An ASSERT, because the next line reads the first section and its first component by index.
    ASSERT_EQ(harness.site().pages[2].sections.size(), 1);
    EXPECT_EQ(harness.site().pages[2].sections[0].components[0].kind, ComponentKind::Spacer);
    EXPECT_FALSE(toolbar.previewAction()->isChecked());

    EXPECT_EQ(toolbar.codeAction()->toolTip(), "Show the generated HTML and CSS");
    // From here both directions are covered: the action changes the state, and the state changes
    // the action's tip.
    toolbar.codeAction()->trigger();
    EXPECT_TRUE(harness.state().showCode());
    EXPECT_EQ(toolbar.codeAction()->toolTip(), "Hide the HTML and CSS code pane");
    toolbar.previewAction()->trigger();
    EXPECT_TRUE(harness.state().preview());
    EXPECT_EQ(toolbar.previewAction()->toolTip(), "Return to editing");

    QStringList devices;
    for (int i = 0; i < toolbar.devicePicker()->count(); ++i)
        devices.append(toolbar.devicePicker()->itemText(i));
    EXPECT_EQ(devices, QStringList({"Desktop", "Tablet", "Phone"}));
    EXPECT_EQ(toolbar.devicePicker()->width(), 110);
    // Emits the signal that a user's choice would send. That does not move the box's own index, so
    // the state is what is checked; index 2 is "Phone".
    toolbar.devicePicker()->activated(2);
    EXPECT_EQ(harness.state().device(), EditorDevice::Phone);
    // The other direction: a change of the state has to move the picker.
    harness.state().setDevice(EditorDevice::Tablet);
    EXPECT_EQ(toolbar.devicePicker()->currentText(), "Tablet");

    toolbar.pageAction()->trigger();
    // The page is not added at once; the action only sets the state to asking for a name.
    EXPECT_EQ(harness.state().naming(), EditorNameAction::Page);
    toolbar.sectionAction()->trigger();
    // One section came with the spacer, so the section action makes it two.
    EXPECT_EQ(harness.site().pages[2].sections.size(), 2);
    toolbar.issueBordersAction()->trigger();
    EXPECT_TRUE(harness.state().showIssueBorders());
    harness.state().setShowIssueBorders(false);
    EXPECT_FALSE(toolbar.issueBordersAction()->isChecked());

    // Buttons take Tab focus; the device picker's box takes none, its picker does.
    for (QAction* action : toolbar.actions()) {
        QWidget* widget = toolbar.widgetForAction(action);
        if (!widget)
            continue;
        // What is not a tool button must be the box around the device picker, since isAncestorOf()
        // is false for the picker itself.
        const bool button = qobject_cast<QToolButton*>(widget) != nullptr;
        EXPECT_EQ(widget->focusPolicy(), button ? Qt::TabFocus : Qt::NoFocus) << action->text().toStdString();
        if (!button) {
            EXPECT_TRUE(widget->isAncestorOf(toolbar.devicePicker()));
        }
    }
    // Tests one bit, because a policy such as Qt::StrongFocus includes tab focus along with
    // others.
    EXPECT_TRUE(toolbar.devicePicker()->focusPolicy() & Qt::TabFocus);
}

TEST(EditorToolbarTest, BrowserPreviewOpensTheRealServersAddressAndLabelsFollowIt)
{
    const test::QtWarningGuard warnings;
    ToolbarHarness harness;
    harness.view->contentShown();
    EditorToolbar& toolbar = harness.toolbar;
    EXPECT_EQ(toolbar.browserAction()->text(), "Open in Browser");
    EXPECT_EQ(toolbar.serverStateAction()->text(), "Local preview server is stopped");
    EXPECT_EQ(toolbar.browserAction()->toolTip(),
              "Start localhost and open the current page in your browser");
    // Drops the calls recorded during the setup, so that the check after the trigger sees only its
    // own.
    harness.takeCalls();

    toolbar.browserAction()->trigger();
    // Text still being edited is finished first, so that the snapshot for the browser contains it.
    EXPECT_EQ(harness.takeCalls(), QStringList({"endEditing"}));
    EXPECT_TRUE(harness.state().openingBrowser());
    // Both actions are off while the browser is being opened, so a second click cannot begin
    // another start.
    EXPECT_FALSE(toolbar.browserAction()->isEnabled());
    EXPECT_FALSE(toolbar.menuBrowserAction()->isEnabled());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !harness.state().openingBrowser(); }, 10000));
    ASSERT_EQ(harness.dialogs.browserOpened.size(), 1);
    EXPECT_FALSE(harness.state().message());
    EXPECT_TRUE(toolbar.browserAction()->isEnabled());
    EXPECT_EQ(toolbar.browserAction()->text(), "Refresh Browser Preview");
    EXPECT_EQ(toolbar.browserAction()->toolTip(),
              "Local preview server is running. Open a fresh snapshot with your latest edits.");
    // While the server runs the two actions part: the button makes a fresh snapshot, the menu
    // entry stops the server.
    EXPECT_EQ(toolbar.menuBrowserAction()->text(), "Stop Browser Preview");
    EXPECT_EQ(toolbar.serverStateAction()->text(), "Local preview server is running");

    const QUrl address = harness.dialogs.browserOpened.first();
    EXPECT_EQ(address.host(), "127.0.0.1");
    QNetworkAccessManager network;
    // The caller has to delete a reply. It is declared after the network manager, so it is deleted
    // before it.
    std::unique_ptr<QNetworkReply> reply(network.get(QNetworkRequest(address)));
    ASSERT_TRUE(QTest::qWaitFor([&reply] { return reply->isFinished(); }, 10000));
    EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    EXPECT_TRUE(reply->readAll().contains("<html"));

    // Now the entry stops the server. The stop is not complete when trigger() returns, hence the
    // wait.
    toolbar.menuBrowserAction()->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !harness.view->browserPreview().isRunning(); }, 10000));
    EXPECT_EQ(toolbar.browserAction()->text(), "Open in Browser");
    EXPECT_EQ(toolbar.menuBrowserAction()->text(), "Open in Browser");
}

// Starting the browser preview relabels its button; no button after it moves.
TEST(EditorToolbarTest, TheButtonsStayPutWhenTheBrowserPreviewStarts)
{
    const test::QtWarningGuard warnings;
    ToolbarHarness harness;
    harness.view->contentShown();
    EditorToolbar& toolbar = harness.toolbar;
    // The width is set before the first measurement and kept, so the layouts compared below differ
    // only in the label.
    toolbar.resize(1600, toolbar.sizeHint().height());
    toolbar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&toolbar));
    // The browser button's own rectangle shows a change in its width, and the publish button's
    // shows whether what comes after it was pushed aside.
    auto geometries = [&toolbar] {
        QList<QRect> places;
        for (QAction* action : {toolbar.browserAction(), toolbar.publishAction()})
            places.append(toolbar.widgetForAction(action)->geometry());
        return places;
    };
    const QList<QRect> before = geometries();

    toolbar.browserAction()->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !harness.state().openingBrowser(); }, 10000));
    ASSERT_EQ(toolbar.browserAction()->text(), "Refresh Browser Preview");
    // Delivers the layout requests that the new label has posted. Without this the old geometry
    // could be read and the comparison would prove nothing.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const QList<QRect> running = geometries();
    EXPECT_EQ(running, before);
    auto* button = qobject_cast<QToolButton*>(toolbar.widgetForAction(toolbar.browserAction()));
    // Staying put is not enough: the button must have been wide enough for the longer label from
    // the beginning, or the text would be cut off.
    EXPECT_GE(button->width(), button->sizeHint().width()) << "the longer label fits";

    toolbar.menuBrowserAction()->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !harness.view->browserPreview().isRunning(); }, 10000));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    EXPECT_EQ(geometries(), before);
}

struct PreviewFailureCase
{
    const char* name;
    bool snapshotFails;
    bool browserOpens;
    // The first part of the expected text; where the browser does not open, the test adds the
    // address to it.
    const char* message;
};

class BrowserPreviewFailures : public ::testing::TestWithParam<PreviewFailureCase>
{};

TEST_P(BrowserPreviewFailures, EndInTheAlert)
{
    const test::QtWarningGuard warnings;
    EditorView::Services services{EditorHarness::noExport(), {}};
    if (GetParam().snapshotFails) {
        // Replaces the making of the snapshot by a function that throws. The error's text must
        // then appear after "Browser preview failed:" in the editor's message.
        services.previewSnapshot = [](const Website&, const Page&, const QString&) -> QString {
            throw Error(QStringLiteral("Tovalen.Export"), 3,
                        QStringLiteral("The snapshot could not be written."));
        };
    }
    ToolbarHarness harness(SampleEditorSite().site, std::move(services));
    harness.dialogs.browserOpens = GetParam().browserOpens;
    harness.view->contentShown();
    harness.view->openBrowserPreview();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !harness.state().openingBrowser(); }, 10000));
    QString expected = QString::fromUtf8(GetParam().message);
    if (!GetParam().browserOpens) {
        // The address the browser did not open, to be opened by hand; also in the button's tip.
        ASSERT_EQ(harness.dialogs.browserOpened.size(), 1);
        // The full address is known only once the server has started, so it is taken from what the
        // dialogs were asked to open and just its beginning is compared with fixed text.
        const QString address = harness.dialogs.browserOpened.first().toString();
        EXPECT_TRUE(address.startsWith("http://127.0.0.1:")) << address.toStdString();
        // The message becomes "Could not open your default browser." followed by the address on a
        // line of its own.
        expected += u'\n' + address;
        EXPECT_TRUE(harness.toolbar.browserAction()->toolTip().endsWith(u'\n' + address));
    }
    EXPECT_EQ(harness.state().message(), expected);
    // A failure has to end the opening state completely, so that the user can try again.
    EXPECT_TRUE(harness.toolbar.browserAction()->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(
    Failures, BrowserPreviewFailures,
    ::testing::Values(PreviewFailureCase{"SnapshotFails", true, true,
                                         "Browser preview failed: The snapshot could not be written."},
                      PreviewFailureCase{"NoBrowser", false, false, "Could not open your default browser."}),
    [](const ::testing::TestParamInfo<PreviewFailureCase>& info) { return info.param.name; });

class CountingTarget : public TextFormattingTarget
{
public:
    int calls = 0;
    // Counts the call whatever the flag, so the test shows that a command reached the target, not
    // which format it asked for.
    void formatSelectionNow(Flag) override { ++calls; }
};

TEST(FormatCommandsTest, EnabledOnlyWithAValidTextSelectionAndActingOnTheFocusedText)
{
    const test::QtWarningGuard warnings;
    const SampleEditorSite sample;
    EditorHarness harness(sample.site);
    QMenu menu;
    FormatCommands format(&menu, *harness.view);
    CountingTarget target;
    // The format commands get the text to act on through this function, which here returns the
    // counting target.
    harness.view->setFindFormattingTarget([&target] { return &target; });
    EXPECT_EQ(format.boldAction()->shortcut(), QKeySequence(QStringLiteral("Ctrl+B")));
    EXPECT_EQ(format.italicAction()->shortcut(), QKeySequence(QStringLiteral("Ctrl+I")));
    EXPECT_EQ(format.underlineAction()->shortcut(), QKeySequence(QStringLiteral("Ctrl+U")));
    EXPECT_FALSE(format.boldAction()->isEnabled());

    harness.view->contentShown();
    harness.state().setSectionID(sample.homeFirstSection);
    harness.state().setComponentID(sample.text);
    // The id of the selected text matches the selected component; the commands need the two to
    // agree.
    harness.state().setSelectedTextID(sample.text);
    harness.state().setSelectedTextRange(TextRange{0, 0});
    EXPECT_FALSE(format.underlineAction()->isEnabled()) << "a caret is no selection";
    harness.state().setSelectedTextRange(TextRange{0, 4});
    EXPECT_TRUE(format.boldAction()->isEnabled());
    format.boldAction()->trigger();
    format.italicAction()->trigger();
    format.underlineAction()->trigger();
    // One call each from bold, italic and underline.
    EXPECT_EQ(target.calls, 3);

    // Selects the heading while the selected text still belongs to the other component, so a range
    // that was valid before no longer counts.
    harness.state().setComponentID(sample.heading);
    EXPECT_FALSE(format.italicAction()->isEnabled());

    // In a table, only words of the table's selected cell count.
    harness.state().setPageID(sample.about);
    harness.state().setSectionID(sample.aboutSection);
    harness.state().setComponentID(sample.table);
    harness.state().setTableRow(1);
    harness.state().setTableColumn(0);
    harness.state().setSelectedTextID(sample.table);
    harness.state().setSelectedTextRange(TextRange{0, 2});
    // The cell is written as row and column. The table's selection is row 1, column 0, so "1:1"
    // names its neighbour and "1:0" below names the selected cell itself.
    harness.state().setSelectedTextCell(QStringLiteral("1:1"));
    EXPECT_FALSE(format.boldAction()->isEnabled());
    harness.state().setSelectedTextCell(QStringLiteral("1:0"));
    EXPECT_TRUE(format.boldAction()->isEnabled());
}

} // namespace
} // namespace tovalen
