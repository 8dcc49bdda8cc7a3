/*
 * Opens sheets, alerts, panels and questions over a document window, closes them by key or button,
 * and checks that the window below and the control that had the focus get it back. Two tables of
 * cases drive two fixtures: KeysAfterSheets answers through fake dialogs, while KeysAfterDialogs
 * uses the standard ones, which may block in their own event loop and are worked by
 * whileDialogsOpen. Both fixtures listen to QApplication::focusChanged to remember which control
 * had the focus in a window. Each test edits the site, focuses a control, opens and closes the
 * dialog, then sends a real key to the focused window to prove that it acts: Ctrl+S saves, or
 * Escape closes the sheet below.
 */
#include "EditorTestSupport.h"
#include "ShellTestSupport.h"
#include "WidgetTestSupport.h"

#include "common/Error.h"
#include "document/SiteDocument.h"
#include "editor/EditorView.h"
#include "publish/PublishSession.h"
#include "publish/PublishingSetupModel.h"
#include "publishing/BackupManagerSheet.h"
#include "publishing/PublishSheet.h"
#include "publishing/PublishingSetupSheet.h"
#include "render/SiteCheck.h"
#include "sheets/AssetBrowser.h"
#include "shell/DocumentController.h"
#include "shell/StandardDocumentDialogs.h"
#include "widgets/SiteCheckView.h"
#include "window/DocumentWindow.h"
#include "window/EditorContent.h"
#include "window/EditorToolbar.h"
#include "window/InspectorColumn.h"
#include "window/PageListView.h"
#include "window/SiteNavigator.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace tovalen {
namespace {

// How the user opens a sheet or the alert from the document window.
enum class Opening
{
    RenameWebsite, // the navigator's rename button
    AddPage,       // the toolbar's Page button
    SiteImages,    // the toolbar's Assets button
    CheckWebsite,  // "Check Website…" in the Publish menu
    PublishingSetup,
    PublishWebsite,
    BrowserFails,  // "Open in Browser" with no browser to open: the alert
    ImportRefused, // Site Images, then Import of a file that is no picture: the alert
};

// Where the keys are before the sheet opens.
enum class Before
{
    PageList,
    InspectorField,
};

// What closes the sheet: a key pressed in it, else a click on its button.
struct Closer
{
    // Key_unknown means that no key is pressed and `button` names what to click instead.
    Qt::Key key = Qt::Key_unknown;
    // The text the user sees, compared whole, so an ellipsis or a typographic apostrophe has to
    // match too. Empty when a key closes the dialog.
    QString button;
};

Closer byKey(Qt::Key key)
{
    return {key, {}};
}

// Decodes as UTF-8, so a label with characters beyond ASCII survives the way from the source text
// to the comparison.
Closer byButton(const char* text)
{
    return {Qt::Key_unknown, QString::fromUtf8(text)};
}

// One row of the table below. `name` becomes the last part of the test's name, so it must be
// unique in the table and made of letters, digits or underscores, as GoogleTest demands.
struct SheetClosing
{
    const char* name;
    Before before;
    Opening opening;
    Closer closer;
};

// GoogleTest finds this by argument-dependent lookup and shows the case's name in its messages
// instead of the bytes of the struct.
void PrintTo(const SheetClosing& closing, std::ostream* out)
{
    *out << closing.name;
}

// The window title by which shownDialog() recognises what `opening` brings up. For ImportRefused
// that is the alert and not the Site Images sheet that comes before it.
QString titleOf(Opening opening)
{
    switch (opening) {
    case Opening::RenameWebsite:
        return QStringLiteral("Rename Website");
    case Opening::AddPage:
        return QStringLiteral("Add Page");
    case Opening::SiteImages:
        return QStringLiteral("Site Images");
    case Opening::CheckWebsite:
        return QStringLiteral("Check Website");
    case Opening::PublishingSetup:
        return QStringLiteral("Publishing Setup");
    case Opening::PublishWebsite:
        return QStringLiteral("Publish Website");
    case Opening::BrowserFails:
    case Opening::ImportRefused:
        break;
    }
    // Both alert cases leave the switch and end here. Without a default label in the switch, a
    // compiler can warn when a new Opening has no title.
    return QStringLiteral("Quenbry Studio");
}

// A row pairs a way to open with a way to close. Most rows start from the page list; two start
// from an inspector field, so that the focus is shown to return to the control that had it and not
// merely to a fixed one.
const SheetClosing closings[] = {
    {"RenameWebsiteByReturn", Before::PageList, Opening::RenameWebsite, byKey(Qt::Key_Return)},
    {"RenameWebsiteBySave", Before::PageList, Opening::RenameWebsite, byButton("Save")},
    {"RenameWebsiteByEscape", Before::PageList, Opening::RenameWebsite, byKey(Qt::Key_Escape)},
    {"RenameWebsiteByReturnFromAnInspectorField", Before::InspectorField, Opening::RenameWebsite,
     byKey(Qt::Key_Return)},
    {"AddPageByReturn", Before::PageList, Opening::AddPage, byKey(Qt::Key_Return)},
    {"AddPageByCancel", Before::PageList, Opening::AddPage, byButton("Cancel")},
    {"SiteImagesByEscape", Before::PageList, Opening::SiteImages, byKey(Qt::Key_Escape)},
    {"SiteImagesByClose", Before::PageList, Opening::SiteImages, byButton("Close")},
    {"CheckWebsiteByEscape", Before::PageList, Opening::CheckWebsite, byKey(Qt::Key_Escape)},
    {"CheckWebsiteByDone", Before::PageList, Opening::CheckWebsite, byButton("Done")},
    {"PublishingSetupByEscape", Before::PageList, Opening::PublishingSetup, byKey(Qt::Key_Escape)},
    {"PublishingSetupByClose", Before::PageList, Opening::PublishingSetup, byButton("Close")},
    {"PublishWebsiteByClose", Before::PageList, Opening::PublishWebsite, byButton("Close")},
    {"AlertByReturn", Before::PageList, Opening::BrowserFails, byKey(Qt::Key_Return)},
    {"AlertByEscape", Before::PageList, Opening::BrowserFails, byKey(Qt::Key_Escape)},
    {"AlertByOK", Before::PageList, Opening::BrowserFails, byButton("OK")},
    {"AlertByOKFromAnInspectorField", Before::InspectorField, Opening::BrowserFails, byButton("OK")},
    {"AlertAfterSiteImagesByOK", Before::PageList, Opening::ImportRefused, byButton("OK")},
};

// Keys are sent as the window system sends them: to the window that has the focus,
// which hands them to its focused control and its shortcuts. Without a window
// manager (plain Xvfb) nothing but the application gives a window the focus back
// when a window above it closes.
class KeysAfterSheets : public ::testing::TestWithParam<SheetClosing>
{
protected:
    // The fakes are set up before the controller takes them over, and the package is written
    // before it is opened. A failed ASSERT here makes GoogleTest skip the test's body, though
    // TearDown still runs.
    void SetUp() override
    {
        auto editorDialogs = std::make_unique<test::FakeEditorDialogs>();
        // Makes "Open in Browser" fail, which brings up the alert that the BrowserFails cases
        // close.
        editorDialogs->browserOpens = false;
        // A picture's extension over plain text: the name looks like an image and only the content
        // gives it away. The ImportRefused case gets this file as the answer to its import.
        const QString notAPicture = folder.filePath(QStringLiteral("notes.png"));
        QFile notes(notAPicture);
        ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
        notes.write("no picture");
        notes.close();
        editorDialogs->imageFilesAnswer = {notAPicture};
        auto dialogs = std::make_unique<test::FakeDialogs>();
        // The test's edits are left unsaved when the window closes.
        dialogs->unsavedAnswer = DocumentDialogs::UnsavedChangesAnswer::DontSave;
        controller = std::make_unique<DocumentController>(std::move(dialogs), test::idleTimers());
        controller->setEditorDialogs(std::move(editorDialogs));
        const QString path = folder.filePath(QStringLiteral("Site.tovalen"));
        test::writePackage(test::sampleSite(), path);
        window = controller->openDocument(path);
        ASSERT_NE(window, nullptr);
        // The window must be on the screen before it can be made active, so the two waits keep
        // this order.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        // The user's first click into the window, as a window manager would take it.
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        // With the window as context object, Qt drops the connection when the window is destroyed.
        // The lambda uses the fixture, which must outlive it; TearDown waits for the window to go
        // while the fixture still exists.
        QObject::connect(qApp, &QApplication::focusChanged, window, [this](QWidget*, QWidget* now) {
            // Focus that moves into a sheet has another top-level window, and focus that leaves
            // the application arrives as null. Both are passed over, so the last control inside
            // the document window stays remembered while a sheet is open.
            if (now && now->window() == window)
                lastFocusInWindow = now;
        });
    }

    // Closes the window and waits until it is really destroyed, before the members go. When a case
    // has not saved its edit, the fake's DontSave answer lets the close go on. If the document
    // never opened, the pointer is already null and the wait ends at once.
    void TearDown() override
    {
        if (window)
            window->close();
        EXPECT_TRUE(QTest::qWaitFor([this] { return window.isNull(); }, 5000));
    }

    // Dereferences the result of the search without a check, so it may be called only while the
    // window exists and has its toolbar.
    EditorToolbar& toolbar() const { return *window->findChild<EditorToolbar*>(); }

    // A failed ASSERT leaves only this function. Callers that must not go on after a failed click
    // wrap the call in ASSERT_NO_FATAL_FAILURE.
    void click(QWidget* widget)
    {
        ASSERT_NE(widget, nullptr);
        ASSERT_TRUE(widget->isVisible() && widget->isEnabled());
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    }

    // Does what the user does and returns without waiting for the dialog; the test itself waits
    // for the title from titleOf(). Toolbar and navigator buttons get a real click, which could
    // move the focus, while menu entries are triggered through their actions.
    void open(Opening opening)
    {
        switch (opening) {
        case Opening::RenameWebsite:
            return click(window->editorContent()->navigator()->renameButton());
        case Opening::AddPage:
            return click(toolbar().widgetForAction(toolbar().pageAction()));
        case Opening::SiteImages:
            return click(toolbar().widgetForAction(toolbar().assetsAction()));
        case Opening::CheckWebsite:
            return toolbar().checkWebsiteAction()->trigger();
        case Opening::PublishingSetup:
            return toolbar().publishingSetupAction()->trigger();
        case Opening::PublishWebsite:
            return toolbar().publishWebsiteAction()->trigger();
        case Opening::BrowserFails:
            return click(toolbar().widgetForAction(toolbar().browserAction()));
        case Opening::ImportRefused: {
            // Opens the sheet by the ordinary path first, since its import button exists only
            // there. A failure in the nested call would otherwise go unnoticed here and end in a
            // confusing timeout below.
            ASSERT_NO_FATAL_FAILURE(open(Opening::SiteImages));
            QDialog* images = nullptr;
            ASSERT_TRUE(
                QTest::qWaitFor([&] { return (images = shownDialog(QStringLiteral("Site Images"))); }));
            // If the button is not found, null goes to click(), which reports it.
            return click(buttonOf(images, QStringLiteral("Import Images…")));
        }
        }
    }

    // Clicks into the control that is to have the keys before the sheet opens.
    QWidget* focusBefore(Before before)
    {
        // Stays null if there is no usable control. The caller also gets null if the focus does
        // not arrive in time, so a non-null result means that the control has the focus.
        QWidget* control = nullptr;
        if (before == Before::PageList) {
            // An item view takes its mouse clicks on the viewport, but the focus belongs to the
            // view itself, so the click goes to one and the check to the other. Clicking the
            // current row leaves the same page selected.
            QAbstractItemView* pages = window->editorContent()->navigator()->pageList();
            QTest::mouseClick(pages->viewport(), Qt::LeftButton, {},
                              pages->visualRect(pages->currentIndex()).center());
            control = pages;
        } else {
            // Takes the first line edit that a user could type in; hidden, disabled and read-only
            // ones would not be a fair place for the keys.
            for (QLineEdit* field : window->editorContent()->inspector()->findChildren<QLineEdit*>()) {
                if (field->isVisible() && field->isEnabled() && !field->isReadOnly()) {
                    control = field;
                    break;
                }
            }
            if (control)
                QTest::mouseClick(control, Qt::LeftButton, {}, control->rect().center());
        }
        // Clicking is not enough: the focus is waited for, because the test compares it later with
        // the control that gets the focus back.
        return control && QTest::qWaitFor([control] { return control->hasFocus(); }) ? control : nullptr;
    }

    // Searches all descendants of the window, so a dialog whose parent is a sheet is found too.
    // The visibility check skips a closed dialog that has not been deleted yet.
    QDialog* shownDialog(const QString& title) const
    {
        for (QDialog* dialog : window->findChildren<QDialog*>())
            if (dialog->isVisible() && dialog->windowTitle() == title)
                return dialog;
        return nullptr;
    }

    // Compares the raw text, so a button with a mnemonic would be found only with its ampersand;
    // visibleButton() below strips that marker.
    static QAbstractButton* buttonOf(QWidget* dialog, const QString& text)
    {
        for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>())
            if (button->isVisible() && button->text() == text)
                return button;
        return nullptr;
    }

    // Sends to the window and not to a chosen widget, so a key cannot succeed by being handed
    // straight to the right control. With no focused window the case fails here.
    static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWindow* focus = QGuiApplication::focusWindow();
        ASSERT_NE(focus, nullptr) << "a key with no window focused";
        QTest::keyClick(focus, key, modifiers);
    }

    // Declared first, so it is built before the other members and destroyed after them, and is
    // there while they are torn down.
    test::QtWarningGuard warnings;
    // Declared before the controller, so the files on disk outlast the controller that works with
    // the package in them.
    QTemporaryDir folder;
    std::unique_ptr<DocumentController> controller;
    // Becomes null by itself when the window is destroyed, which is what TearDown waits for.
    QPointer<DocumentWindow> window;
    QPointer<QWidget> lastFocusInWindow;
};

// The order matters: edit, focus, open, remember, close, check. Saving comes last because it needs
// both the restored focus and a change that is still unsaved.
TEST_P(KeysAfterSheets, TheWindowAndItsControlHaveTheKeysAgainAndCtrlSSaves)
{
    const SheetClosing& closing = GetParam();
    // Something to save.
    window->siteDocument().edit(test::withTitle(window->siteDocument().site(), QStringLiteral("Edited")));
    // The modified flag is the witness for Ctrl+S at the end: it has to be set now so that its
    // clearing means something.
    ASSERT_TRUE(window->isWindowModified());
    QWidget* const focused = focusBefore(closing.before);
    ASSERT_NE(focused, nullptr) << "the keys are in the control";

    ASSERT_NO_FATAL_FAILURE(open(closing.opening));
    QPointer<QDialog> sheet;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (sheet = shownDialog(titleOf(closing.opening))); }, 10000))
        << "the sheet opens";
    // A copy, since closing the sheet moves the focus and overwrites lastFocusInWindow. As a
    // QPointer it also shows whether the control was destroyed in between.
    const QPointer<QWidget> before = lastFocusInWindow;
    // The click on a toolbar or rename button must not have taken the focus, otherwise the sheet
    // would give it back to that button and the user would lose their place.
    ASSERT_EQ(before, focused) << "opening the sheet moved the keys in the window";
    // Without this wait the closing key could still go to the document window, as a visible sheet
    // need not have the focus yet.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == sheet->windowHandle(); }))
        << "the sheet has the keys";
    // A new page needs a name.
    if (closing.opening == Opening::AddPage) {
        // The letters go through the focused window, so they land in whatever control the sheet
        // gave the focus to. The Cancel case types them as well.
        for (const Qt::Key key : {Qt::Key_C, Qt::Key_V})
            ASSERT_NO_FATAL_FAILURE(press(key));
    }
    const Closer& closer = closing.closer;
    if (closer.key != Qt::Key_unknown) {
        ASSERT_NO_FATAL_FAILURE(press(closer.key));
    } else {
        QAbstractButton* button = nullptr;
        // Looks the button up again on each round and waits until it is enabled, since a sheet may
        // show its button before it can be used.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return (button = buttonOf(sheet, closer.button)) && button->isEnabled();
        })) << closer.button.toStdString();
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    }
    // A sheet may be deleted on closing or only hidden, and either counts as closed. The null
    // check must come first, as the pointer may be cleared during the wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sheet || !sheet->isVisible(); })) << "the sheet closes";

    EXPECT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == window->windowHandle(); }))
        << "the document window is focused again";
    // `before` is tested for null first: if the control was destroyed and nothing has the focus,
    // comparing null with null would pass.
    EXPECT_TRUE(QTest::qWaitFor([&] { return before && QApplication::focusWidget() == before; }))
        << "the control that had the keys has them again, not "
        << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none");
    // Closing the sheet must not have saved the site, or the check after Ctrl+S would pass without
    // the key doing anything.
    ASSERT_TRUE(window->isWindowModified());
    ASSERT_NO_FATAL_FAILURE(press(Qt::Key_S, Qt::ControlModifier));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window->isWindowModified(); })) << "Ctrl+S saves";
}

// Adds the row's name to the test's name, for example
// EverySheet/KeysAfterSheets.TheWindowAndItsControlHaveTheKeysAgainAndCtrlSSaves/AddPageByReturn,
// so a single case can be picked with a filter.
INSTANTIATE_TEST_SUITE_P(EverySheet, KeysAfterSheets, ::testing::ValuesIn(closings),
                         [](const ::testing::TestParamInfo<SheetClosing>& info) {
                             return std::string(info.param.name);
                         });

// The dialogs that open over a window or a sheet without the sheet host: the file
// panels, the questions and failures, and the dialogs that a sheet opens over itself.
enum class Shown
{
    OpenPanel,            // Ctrl+O
    SaveAsPanel,          // Ctrl+Shift+S
    OpenFailure,          // Ctrl+O, then a file that is no document
    SaveChangesQuestion,  // Ctrl+W with unsaved changes
    ExportOptions,        // "Export Website…"
    ExportFolderPanel,    // "Export Website…", then the options accepted
    ImportPanel,          // Site Images' "Import Images…"
    PublishQuestion,      // the Publish sheet's "Publish Now" with items to review
    SiteCheckOverPublish, // the Publish sheet's "Review Issues…"
    ManageBackups,        // the Publish sheet's "Manage Backups…"
    TrustQuestion,        // Publishing Setup's "Test Connection" to an unknown server
};

// Like SheetClosing, but without a starting place: this test puts the focus in the page list
// before it does anything else.
struct DialogClosing
{
    const char* name;
    Shown shown;
    Closer closer;
};

void PrintTo(const DialogClosing& closing, std::ostream* out)
{
    *out << closing.name;
}

// The sheet the dialog opens over; none for the document window itself.
QString sheetUnder(Shown shown)
{
    // Must agree with bringUp(), which casts its host to the type of the sheet named here. A value
    // that falls to the default gets an empty title and is tested over the document window.
    switch (shown) {
    case Shown::ImportPanel:
        return QStringLiteral("Site Images");
    case Shown::PublishQuestion:
    case Shown::SiteCheckOverPublish:
    case Shown::ManageBackups:
        return QStringLiteral("Publish Website");
    case Shown::TrustQuestion:
        return QStringLiteral("Publishing Setup");
    default:
        return {};
    }
}

// Rows that end in the same way can need different numbers of steps. OpenPanelByEscape works one
// dialog; OpenFailureByReturn works two, the panel that gets the wrong file and then the failure
// that Return closes.
const DialogClosing dialogClosings[] = {
    {"OpenPanelByEscape", Shown::OpenPanel, byKey(Qt::Key_Escape)},
    {"OpenPanelByCancel", Shown::OpenPanel, byButton("Cancel")},
    {"SaveAsPanelByEscape", Shown::SaveAsPanel, byKey(Qt::Key_Escape)},
    {"SaveAsPanelByCancel", Shown::SaveAsPanel, byButton("Cancel")},
    {"OpenFailureByReturn", Shown::OpenFailure, byKey(Qt::Key_Return)},
    {"OpenFailureByOK", Shown::OpenFailure, byButton("OK")},
    {"SaveChangesQuestionByEscape", Shown::SaveChangesQuestion, byKey(Qt::Key_Escape)},
    {"SaveChangesQuestionByCancel", Shown::SaveChangesQuestion, byButton("Cancel")},
    {"ExportOptionsByEscape", Shown::ExportOptions, byKey(Qt::Key_Escape)},
    {"ExportFolderPanelByCancel", Shown::ExportFolderPanel, byButton("Cancel")},
    {"ImportPanelOverSiteImagesByEscape", Shown::ImportPanel, byKey(Qt::Key_Escape)},
    {"ImportPanelOverSiteImagesByCancel", Shown::ImportPanel, byButton("Cancel")},
    {"PublishQuestionByEscape", Shown::PublishQuestion, byKey(Qt::Key_Escape)},
    {"PublishQuestionByCancel", Shown::PublishQuestion, byButton("Cancel")},
    {"SiteCheckOverPublishByDone", Shown::SiteCheckOverPublish, byButton("Done")},
    {"ManageBackupsByDone", Shown::ManageBackups, byButton("Done")},
    {"TrustQuestionByEscape", Shown::TrustQuestion, byKey(Qt::Key_Escape)},
    {"TrustQuestionByCancel", Shown::TrustQuestion, byButton("Cancel")},
};

// A button's text as shown, without its mnemonic's marker.
QString shownText(const QAbstractButton& button)
{
    // Works on a copy, as remove() changes the string. Every ampersand goes: "&Cancel" becomes
    // "Cancel", and a doubled one that stands for a literal ampersand would vanish as well.
    return QString(button.text()).remove(u'&');
}

QAbstractButton* visibleButton(QWidget* dialog, const QString& text)
{
    for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>())
        if (button->isVisible() && shownText(*button) == text)
            return button;
    return nullptr;
}

// The free counterpart of the first fixture's press(), so that the steps run by whileDialogsOpen
// can use it without a fixture.
void pressInFocusWindow(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWindow* focus = QGuiApplication::focusWindow();
    ASSERT_NE(focus, nullptr) << "a key with no window focused";
    QTest::keyClick(focus, key, modifiers);
}

// Waits for the widget to become usable before clicking, unlike the first fixture's click(), which
// demands it at once. If it fails inside a step, the dialog stays open and whileDialogsOpen
// reports and rejects it.
void clickOn(QWidget* widget)
{
    ASSERT_NE(widget, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([widget] { return widget->isVisible() && widget->isEnabled(); }))
        << widget->metaObject()->className();
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

// Runs `trigger`, which may open a dialog in its own event loop and return only once
// that closes, and works each dialog that comes up with the next of `steps`.
void whileDialogsOpen(const std::function<void()>& trigger, const QList<std::function<void(QDialog&)>>& steps)
{
    // A modal sheet that is already open counts as handled, so the first step is kept for the
    // dialog that `trigger` brings up over it. A QPointer is cleared on deletion, so a new dialog
    // at a reused address is not taken for the old one.
    QPointer<QWidget> handled = QApplication::activeModalWidget();
    qsizetype next = 0;
    // The timer keeps firing inside a dialog's own event loop, which is how the steps get to run
    // while `trigger` has not returned yet.
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // Waits for a modal dialog that is new and visible. Once the steps are used up, further
        // dialogs are left alone.
        if (!dialog || dialog == handled || !dialog->isVisible() || next == steps.size())
            return;
        // Marked before the step runs, so that a later tick does not spend the next step on the
        // same dialog while it is still the active one.
        handled = dialog;
        // The step normally closes the dialog and may thereby delete it, so it is reached only
        // through this guard afterwards.
        QPointer<QDialog> guarded = dialog;
        steps[next++](*dialog);
        // A step that did not close its dialog is a failure. Rejecting the dialog lets its event
        // loop end; otherwise `trigger` might not return and the whole run would hang.
        if (guarded && guarded->isVisible()) {
            ADD_FAILURE() << "left open: " << guarded->windowTitle().toStdString();
            guarded->reject();
        }
    });
    // Must start before `trigger`, which may block until the last dialog is closed.
    poll.start();
    trigger();
    // Covers the dialogs that open without blocking: `trigger` has returned by then, and the wait
    // runs the event loop in which the timer works the remaining steps. With two steps and only
    // one dialog, it fails after ten seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return next == steps.size(); }, 10000)) << "a dialog did not open";
    poll.stop();
}

// The document window on the standard panels and questions, its site published over
// FTP to a server that is never reached, and the connection's test asking for trust.
class KeysAfterDialogs : public ::testing::TestWithParam<DialogClosing>
{
protected:
    void SetUp() override
    {
        controller = std::make_unique<DocumentController>(std::make_unique<StandardDocumentDialogs>(),
                                                          test::idleTimers());
        // Kept as a member because before() types this path into the open panel to provoke the
        // failure.
        notADocument = folder.filePath(QStringLiteral("notes.txt"));
        QFile notes(notADocument);
        ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
        notes.write("no document");
        notes.close();
        // The connection goes into the site before the package is written, so the document already
        // has it when it is opened.
        Website site = test::sampleSite();
        PublishingConnection connection(QStringLiteral("ftp"));
        connection.host = QStringLiteral("127.0.0.1");
        connection.username = QStringLiteral("web");
        site.publishingConnection = connection;
        const QString path = folder.filePath(QStringLiteral("Site.tovalen"));
        test::writePackage(site, path);
        window = controller->openDocument(path);
        ASSERT_NE(window, nullptr);
        // Replaces the publishing tools before a sheet is opened, so the cases run on the
        // functions from askingTools().
        window->editorView().setPublishingTools(askingTools());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        // Remembers one control per top-level window, not just for the document window, because
        // here the window below the dialog can be a sheet. A dialog's own focus goes under its own
        // key and leaves the entry of the window below untouched.
        QObject::connect(qApp, &QApplication::focusChanged, window, [this](QWidget*, QWidget* now) {
            if (now)
                lastFocusIn[now->window()] = now;
        });
    }

    void TearDown() override
    {
        // Only an unsaved edit raises the question. Going through whileDialogsOpen for an
        // unmodified window would wait for a dialog that does not come and fail.
        if (window && window->isWindowModified()) {
            // The test's edits are left unsaved.
            whileDialogsOpen([this] { window->close(); }, {[](QDialog& question) {
                                 clickOn(visibleButton(&question, QStringLiteral("Don’t Save")));
                             }});
        } else if (window) {
            window->close();
        }
        EXPECT_TRUE(QTest::qWaitFor([this] { return window.isNull(); }, 5000));
    }

    static PublishingTools askingTools()
    {
        PublishingTools tools;
        // The lookup answers with an empty string, and the other two functions do nothing.
        tools.keyring = PasswordKeyring{[](const QString&) { return QString(); },
                                        [](const QString&, const QString&) {}, [](const QString&) {}};
        // The outer function returns the work to run. That work asks for trust at once and turns a
        // refusal into an Error, so cancelling the question ends the test run as a failed
        // connection.
        tools.connectionTest = [](const PublishingConnection&, const QString&) -> ConnectionTestRun::Work {
            return [](const ConnectionTestRun::Trust& trust, const CancellationToken&) {
                if (!trust(QStringLiteral("The authenticity of host '127.0.0.1' can't be established.")))
                    throw Error(QStringLiteral("Tovalen.SFTP"), 255,
                                QStringLiteral("Host key verification failed."));
            };
        };
        return tools;
    }

    EditorToolbar& toolbar() const { return *window->findChild<EditorToolbar*>(); }

    // Presses the keys of the window's menu item `text`, which differ between platforms.
    void pressShortcutOf(const QString& text)
    {
        // The first action with this text and a shortcut wins; one with the same text but no
        // shortcut is passed over. The keys go to the focused window, so it is the shortcut that
        // is tried and not the action directly.
        for (QAction* action : window->findChildren<QAction*>()) {
            if (action->text() == text && !action->shortcut().isEmpty()) {
                ASSERT_NE(QGuiApplication::focusWindow(), nullptr) << "a key with no window focused";
                return QTest::keySequence(QGuiApplication::focusWindow(), action->shortcut());
            }
        }
        FAIL() << "no menu item " << text.toStdString();
    }

    QDialog* shownSheet(const QString& title) const
    {
        for (QDialog* dialog : window->findChildren<QDialog*>())
            if (dialog->isVisible() && dialog->windowTitle() == title)
                return dialog;
        return nullptr;
    }

    // Opens the sheet `title`, ready for its button, with the keys in it.
    QDialog* openSheet(const QString& title)
    {
        // Only three titles are expected, those that sheetUnder() returns; anything else opens
        // Publishing Setup. Null comes back if the sheet does not show, does not get ready or does
        // not get the focus in time.
        if (title == QStringLiteral("Site Images"))
            clickOn(toolbar().widgetForAction(toolbar().assetsAction()));
        else if (title == QStringLiteral("Publish Website"))
            toolbar().publishWebsiteAction()->trigger();
        else
            toolbar().publishingSetupAction()->trigger();
        QDialog* sheet = nullptr;
        if (!QTest::qWaitFor([&] { return (sheet = shownSheet(title)); }, 10000))
            return nullptr;
        // The publish sheet prepares the site after it opens. Waiting for the end of that, up to
        // twenty seconds, lets the caller go on to the sheet's buttons when their state is
        // settled.
        if (auto* publish = qobject_cast<PublishSheet*>(sheet)) {
            if (!QTest::qWaitFor([publish] { return !publish->session().state().preparing; }, 20000))
                return nullptr;
        }
        return QTest::qWaitFor([sheet] { return QGuiApplication::focusWindow() == sheet->windowHandle(); })
                   ? sheet
                   : nullptr;
    }

    // What the user does to bring the dialog up over `host`.
    void bringUp(Shown shown, QDialog* host)
    {
        // May block until the dialog is closed, so it is called as the trigger of
        // whileDialogsOpen. `host` is null when the document window lies below; the cases that use
        // it are those for which sheetUnder() names a sheet.
        switch (shown) {
        case Shown::OpenPanel:
        case Shown::OpenFailure:
            // A failure to open starts with the same panel; before() supplies the step that gives
            // it the wrong file.
            return pressInFocusWindow(Qt::Key_O, Qt::ControlModifier);
        case Shown::SaveAsPanel:
            return pressInFocusWindow(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        case Shown::SaveChangesQuestion:
            return pressShortcutOf(QStringLiteral("Close"));
        case Shown::ExportOptions:
        case Shown::ExportFolderPanel:
            return toolbar().exportAction()->trigger();
        case Shown::ImportPanel:
            return clickOn(qobject_cast<AssetBrowser*>(host)->importButton());
        case Shown::PublishQuestion:
            return clickOn(qobject_cast<PublishSheet*>(host)->publishButton());
        case Shown::SiteCheckOverPublish:
            return clickOn(qobject_cast<PublishSheet*>(host)->reviewIssuesButton());
        case Shown::ManageBackups:
            return clickOn(qobject_cast<PublishSheet*>(host)->manageBackupsButton());
        case Shown::TrustQuestion:
            return clickOn(qobject_cast<PublishingSetupSheet*>(host)->testButton());
        }
    }

    // The dialogs that come before the one closed: answered as a user would.
    QList<std::function<void(QDialog&)>> before(Shown shown) const
    {
        // Returns the steps that lead up to the dialog under test, and the test appends the
        // closing step. For ExportFolderPanel that makes two: Return accepts the options, then
        // Cancel closes the folder panel.
        if (shown == Shown::OpenFailure) {
            return {[this](QDialog& panel) {
                // The object name that Qt's own file dialog gives its name field. A native panel
                // of the platform has no such child, and the step would fail here.
                auto* name = panel.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                ASSERT_NE(name, nullptr);
                // The text is sent to the field itself, but Return goes to the focused window, so
                // the field must have the focus for both to work on the same panel.
                ASSERT_TRUE(QTest::qWaitFor([name] { return name->hasFocus(); }));
                // A full path, so the folder in which the panel happens to open does not matter.
                QTest::keyClicks(name, notADocument);
                pressInFocusWindow(Qt::Key_Return);
            }};
        }
        if (shown == Shown::ExportFolderPanel) {
            return {[](QDialog& options) {
                // The step runs as soon as the dialog is visible, which can be before it has the
                // focus; Return would then go to the window below.
                ASSERT_TRUE(QTest::qWaitFor(
                    [&] { return QGuiApplication::focusWindow() == options.windowHandle(); }));
                pressInFocusWindow(Qt::Key_Return);
            }};
        }
        return {};
    }

    QTemporaryDir folder;
    QString notADocument;
    std::unique_ptr<DocumentController> controller;
    QPointer<DocumentWindow> window;
    // Keyed by top-level window. The keys serve for lookup only and are not dereferenced, and a
    // value turns null when its control is destroyed.
    QHash<QWidget*, QPointer<QWidget>> lastFocusIn;
};

TEST_P(KeysAfterDialogs, TheWindowBelowAndItsControlHaveTheKeysAgainAndItsKeyActs)
{
    const DialogClosing& closing = GetParam();
    // Guards the body of the test alone; SetUp and TearDown lie outside it, unlike in the first
    // fixture.
    const test::QtWarningGuard warnings;
    window->siteDocument().edit(test::withTitle(window->siteDocument().site(), QStringLiteral("Edited")));
    ASSERT_TRUE(window->isWindowModified());
    QAbstractItemView* pages = window->editorContent()->navigator()->pageList();
    // Clicks the current row, so the focus lands in the list without changing the page.
    QTest::mouseClick(pages->viewport(), Qt::LeftButton, {},
                      pages->visualRect(pages->currentIndex()).center());
    ASSERT_TRUE(QTest::qWaitFor([pages] { return pages->hasFocus(); }));
    // The question depends on the site having such items. Checking that first gives a clear
    // message instead of a timeout while waiting for the dialog.
    if (closing.shown == Shown::PublishQuestion) {
        ASSERT_FALSE(reviewIssues(window->editorView().site()).isEmpty())
            << "the check finds items to review";
    }

    // The window that must get the keys back: the document window, or the sheet that is opened
    // over it next.
    QPointer<QWidget> host = window.data();
    const QString sheetTitle = sheetUnder(closing.shown);
    if (!sheetTitle.isEmpty()) {
        host = openSheet(sheetTitle);
        ASSERT_TRUE(host) << "the sheet opens: " << sheetTitle.toStdString();
    }
    QPointer<QWidget> control;
    QList<std::function<void(QDialog&)>> steps = before(closing.shown);
    steps.append([&](QDialog& dialog) {
        // Read while the dialog is up and before it closes. Read afterwards, it would name
        // whatever control got the focus back, and the comparison below would prove nothing.
        control = lastFocusIn.value(host);
        ASSERT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == dialog.windowHandle(); }))
            << "the dialog has the keys";
        const Closer& closer = closing.closer;
        if (closer.key != Qt::Key_unknown)
            return pressInFocusWindow(closer.key);
        clickOn(visibleButton(&dialog, closer.button));
    });
    // The cast gives null for the document window, which is no QDialog. `steps` and the lambdas
    // hold references to locals of this test, which is sound because the call returns only when
    // the polling has stopped.
    whileDialogsOpen([&] { bringUp(closing.shown, qobject_cast<QDialog*>(host.data())); }, steps);
    // Closing the dialog must not take the window or sheet below with it, and the checks that
    // follow dereference it.
    ASSERT_TRUE(host);
    ASSERT_TRUE(control) << "a control had the keys before";

    EXPECT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == host->windowHandle(); }))
        << "the window below is focused again";
    EXPECT_TRUE(QTest::qWaitFor([&] { return control && QApplication::focusWidget() == control; }))
        << "the control that had the keys has them again, not "
        << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none");
    if (host == window) {
        // Cancelling must have left the edit unsaved, for example after the question on closing,
        // so that the save that follows is a real one.
        ASSERT_TRUE(window->isWindowModified());
        ASSERT_NO_FATAL_FAILURE(pressInFocusWindow(Qt::Key_S, Qt::ControlModifier));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !window->isWindowModified(); })) << "Ctrl+S saves";
    } else {
        // While the connection's test ends, Escape stops the test instead.
        if (auto* setup = qobject_cast<PublishingSetupSheet*>(host.data())) {
            ASSERT_TRUE(QTest::qWaitFor([setup] { return !setup->model().isRunning(); }));
        }
        // Over a sheet, Escape is the key that must act. It goes to the focused window, so it
        // closes the sheet only if the focus really came back there.
        ASSERT_NO_FATAL_FAILURE(pressInFocusWindow(Qt::Key_Escape));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !host || !host->isVisible(); }))
            << "Escape closes the sheet";
    }
}

// Runs the test once per row and names it after the row, as for the sheets above.
INSTANTIATE_TEST_SUITE_P(EveryDialog, KeysAfterDialogs, ::testing::ValuesIn(dialogClosings),
                         [](const ::testing::TestParamInfo<DialogClosing>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace tovalen
