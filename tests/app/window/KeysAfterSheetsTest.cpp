#include "EditorTestSupport.h"
#include "ShellTestSupport.h"
#include "WidgetTestSupport.h"

#include "document/SiteDocument.h"
#include "shell/DocumentController.h"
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
#include <QTemporaryDir>
#include <QTest>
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
    Qt::Key key = Qt::Key_unknown;
    QString button;
};

Closer byKey(Qt::Key key)
{
    return {key, {}};
}

Closer byButton(const char* text)
{
    return {Qt::Key_unknown, QString::fromUtf8(text)};
}

struct SheetClosing
{
    const char* name;
    Before before;
    Opening opening;
    Closer closer;
};

void PrintTo(const SheetClosing& closing, std::ostream* out)
{
    *out << closing.name;
}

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
    return QStringLiteral("Quenbry Studio");
}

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
    void SetUp() override
    {
        auto editorDialogs = std::make_unique<test::FakeEditorDialogs>();
        editorDialogs->browserOpens = false;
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
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        // The user's first click into the window, as a window manager would take it.
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        QObject::connect(qApp, &QApplication::focusChanged, window, [this](QWidget*, QWidget* now) {
            if (now && now->window() == window)
                lastFocusInWindow = now;
        });
    }

    void TearDown() override
    {
        if (window)
            window->close();
        EXPECT_TRUE(QTest::qWaitFor([this] { return window.isNull(); }, 5000));
    }

    EditorToolbar& toolbar() const { return *window->findChild<EditorToolbar*>(); }

    void click(QWidget* widget)
    {
        ASSERT_NE(widget, nullptr);
        ASSERT_TRUE(widget->isVisible() && widget->isEnabled());
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    }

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
            ASSERT_NO_FATAL_FAILURE(open(Opening::SiteImages));
            QDialog* images = nullptr;
            ASSERT_TRUE(
                QTest::qWaitFor([&] { return (images = shownDialog(QStringLiteral("Site Images"))); }));
            return click(buttonOf(images, QStringLiteral("Import Images…")));
        }
        }
    }

    // Clicks into the control that is to have the keys before the sheet opens.
    QWidget* focusBefore(Before before)
    {
        QWidget* control = nullptr;
        if (before == Before::PageList) {
            QAbstractItemView* pages = window->editorContent()->navigator()->pageList();
            QTest::mouseClick(pages->viewport(), Qt::LeftButton, {},
                              pages->visualRect(pages->currentIndex()).center());
            control = pages;
        } else {
            for (QLineEdit* field : window->editorContent()->inspector()->findChildren<QLineEdit*>()) {
                if (field->isVisible() && field->isEnabled() && !field->isReadOnly()) {
                    control = field;
                    break;
                }
            }
            if (control)
                QTest::mouseClick(control, Qt::LeftButton, {}, control->rect().center());
        }
        return control && QTest::qWaitFor([control] { return control->hasFocus(); }) ? control : nullptr;
    }

    QDialog* shownDialog(const QString& title) const
    {
        for (QDialog* dialog : window->findChildren<QDialog*>())
            if (dialog->isVisible() && dialog->windowTitle() == title)
                return dialog;
        return nullptr;
    }

    static QAbstractButton* buttonOf(QWidget* dialog, const QString& text)
    {
        for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>())
            if (button->isVisible() && button->text() == text)
                return button;
        return nullptr;
    }

    static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWindow* focus = QGuiApplication::focusWindow();
        ASSERT_NE(focus, nullptr) << "a key with no window focused";
        QTest::keyClick(focus, key, modifiers);
    }

    test::QtWarningGuard warnings;
    QTemporaryDir folder;
    std::unique_ptr<DocumentController> controller;
    QPointer<DocumentWindow> window;
    QPointer<QWidget> lastFocusInWindow;
};

TEST_P(KeysAfterSheets, TheWindowAndItsControlHaveTheKeysAgainAndCtrlSSaves)
{
    const SheetClosing& closing = GetParam();
    // Something to save.
    window->siteDocument().edit(test::withTitle(window->siteDocument().site(), QStringLiteral("Edited")));
    ASSERT_TRUE(window->isWindowModified());
    QWidget* const focused = focusBefore(closing.before);
    ASSERT_NE(focused, nullptr) << "the keys are in the control";

    ASSERT_NO_FATAL_FAILURE(open(closing.opening));
    QPointer<QDialog> sheet;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (sheet = shownDialog(titleOf(closing.opening))); }, 10000))
        << "the sheet opens";
    const QPointer<QWidget> before = lastFocusInWindow;
    ASSERT_EQ(before, focused) << "opening the sheet moved the keys in the window";
    ASSERT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == sheet->windowHandle(); }))
        << "the sheet has the keys";
    // A new page needs a name.
    if (closing.opening == Opening::AddPage) {
        for (const Qt::Key key : {Qt::Key_C, Qt::Key_V})
            ASSERT_NO_FATAL_FAILURE(press(key));
    }
    const Closer& closer = closing.closer;
    if (closer.key != Qt::Key_unknown) {
        ASSERT_NO_FATAL_FAILURE(press(closer.key));
    } else {
        QAbstractButton* button = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return (button = buttonOf(sheet, closer.button)) && button->isEnabled();
        })) << closer.button.toStdString();
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sheet || !sheet->isVisible(); })) << "the sheet closes";

    EXPECT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == window->windowHandle(); }))
        << "the document window is focused again";
    EXPECT_TRUE(QTest::qWaitFor([&] { return before && QApplication::focusWidget() == before; }))
        << "the control that had the keys has them again, not "
        << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none");
    ASSERT_TRUE(window->isWindowModified());
    ASSERT_NO_FATAL_FAILURE(press(Qt::Key_S, Qt::ControlModifier));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window->isWindowModified(); })) << "Ctrl+S saves";
}

INSTANTIATE_TEST_SUITE_P(EverySheet, KeysAfterSheets, ::testing::ValuesIn(closings),
                         [](const ::testing::TestParamInfo<SheetClosing>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace tovalen
