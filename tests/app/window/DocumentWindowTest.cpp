/*
 * Drives document windows through a DocumentController: creating, saving, reopening, closing,
 * undoing, taking a screenshot and showing the web preview. The fixture supplies a temporary
 * folder for packages and a FakeDialogs whose fields hold the user's answers and record what was
 * asked. Tests edit a window's siteDocument, let the event loop turn until a save, close or page
 * load has ended, then compare the window with the package read back from disk. Saving and window
 * deletion may finish in later turns of the event loop, so checks on their results have to come
 * after a wait.
 */
#include "EditorTestSupport.h"
#include "ShellTestSupport.h"
#include "WidgetTestSupport.h"
#include "WindowSaving.h"

#include "canvas/CanvasView.h"
#include "document/DocumentFile.h"
#include "document/WebsiteArchive.h"
#include "editor/EditorView.h"
#include "preview/SourcePane.h"
#include "preview/WebPreview.h"
#include "shell/DocumentController.h"
#include "window/DocumentWindow.h"
#include "window/EditorContent.h"
#include "window/PageCanvasColumn.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTimer>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <functional>
#include <optional>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace tovalen;
using namespace tovalen::test;

namespace {

class DocumentWindowTest : public ::testing::Test
{
protected:
    DocumentWindowTest()
    {
        auto fake = std::make_unique<FakeDialogs>();
        // Taken before the move below, which leaves fake empty; without it the tests could no
        // longer reach the dialogs to set answers.
        dialogs = fake.get();
        controller = std::make_unique<DocumentController>(std::move(fake), idleTimers());
    }

    // Reads the file tree from disk first and then builds the site from it, so a comparison shows
    // what was really written and not what the window holds in memory. The result of readTree is
    // dereferenced unchecked, so path must name a package that can be read.
    static Website readPackage(const QString& path)
    {
        return WebsiteArchive::read(*WebsiteArchive::readTree(path));
    }

    // Closes the window and lets its deferred deletion happen; whether it went away. A
    // close that saves first ends once the package is written.
    static bool closeAndWait(DocumentWindow* window)
    {
        // Becomes null when the window is destroyed, which the raw pointer could not show.
        QPointer<DocumentWindow> guard(window);
        // close() also returns false when it is only put off by a running save, so isSaving()
        // tells that apart from a refusal. A cancelled close therefore returns here at once
        // instead of waiting out the five seconds below.
        if (!window->close() && !window->isSaving())
            return false;
        // Turning the event loop is what lets the save finish and the deferred deletion run. A
        // window still alive after five seconds gives false.
        return QTest::qWaitFor([&] { return guard.isNull(); }, 5000);
    }

    // Declared first and so destroyed last: the controller is gone before the folder with its
    // packages is removed.
    QTemporaryDir folder;
    // Borrowed: the controller received the object itself in the constructor, so this pointer is
    // valid only as long as the controller keeps it.
    FakeDialogs* dialogs = nullptr;
    std::unique_ptr<DocumentController> controller;
};

// The web engine's helper processes that this process started; each test runs in a
// process of its own, so none are left from another test.
int webEngineHelperProcesses()
{
    int count = 0;
    const QString self = QString::number(getpid());
    // Lists the directories of /proc that belong to no process as well. Those without a stat file,
    // and processes that ended since the listing, fail to open and are skipped.
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state ppid ...": the name may hold spaces, the fields after it none.
        const QString line = QString::fromLatin1(stat.readAll());
        // The last bracket is searched for, because the process name may itself contain a closing
        // bracket.
        const qsizetype close = line.lastIndexOf(u')');
        const QString name = line.mid(line.indexOf(u'(') + 1, close - line.indexOf(u'(') - 1);
        // Starts two characters after the bracket, past the space. For "42 (QtWebEngine) S 7 ..."
        // the name is "QtWebEngine" and the fields begin "S", "7", so fields[1] is the parent's
        // process id.
        const QStringList fields = line.mid(close + 2).split(u' ');
        // Counts direct children only; a helper started by another helper has a different parent
        // id. Linux cuts this name to 15 characters, so a prefix matches where a longer full name
        // would not.
        if (fields.size() > 1 && fields[1] == self && name.startsWith(QLatin1String("QtWebEngine")))
            ++count;
    }
    return count;
}

} // namespace

TEST_F(DocumentWindowTest, NewShowsAnUntitledWebsiteWithOnePageHome)
{
    DocumentWindow* window = controller->newDocument();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    const Website& site = window->siteDocument().site();
    // An ASSERT, since first() below must not be called on an empty list.
    ASSERT_EQ(site.pages.size(), 1);
    EXPECT_EQ(site.pages.first().title, "Home");
    // windowTitle() returns the text with Qt's [*] placeholder still in it; Qt shows the modified
    // mark in that place when isWindowModified() is true.
    EXPECT_EQ(window->windowTitle(), "Untitled[*]");
    EXPECT_FALSE(window->isWindowModified());
    EXPECT_EQ(window->minimumSize(), QSize(1080, 680));
    const auto* canvas = qobject_cast<PageCanvasColumn*>(window->editorContent()->canvas());
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->sourcePane()->fileLabel(), "Read-only · index.html");
    EXPECT_EQ(canvas->titleLabel()->text(), "Home");
    // The page is drawn on the canvas; the browser view loads only in preview mode.
    EXPECT_EQ(canvas->preview()->loadCount(), 0);

    // The first window is still open, so the second untitled document has to take a number to be
    // told apart.
    EXPECT_EQ(controller->newDocument()->windowTitle(), "Untitled 2[*]");
    EXPECT_EQ(controller->windows().size(), 2);
}

TEST_F(DocumentWindowTest, SaveAsWritesANewPackageThatOpenRoundTrips)
{
    DocumentWindow* window = controller->newDocument();
    // Replaces the whole site by one edit, which is enough to mark the window as modified.
    window->siteDocument().edit(sampleSite());
    EXPECT_TRUE(window->isWindowModified());

    // A new document asks where; the extension is added when missing.
    dialogs->saveChoice = folder.filePath("My Site");
    ASSERT_EQ(saveAndWait(*window), true);
    EXPECT_EQ(dialogs->saveProposals, QStringList{"Website.tovalen"});
    const QString path = folder.filePath("My Site.tovalen");
    EXPECT_EQ(window->documentFile()->fileLocation(), path);
    EXPECT_EQ(window->windowTitle(), "My Site[*]");
    EXPECT_FALSE(window->isWindowModified());
    // Compares the complete site, so a field lost in writing or reading fails here even if the
    // title survives.
    EXPECT_EQ(readPackage(path), window->siteDocument().site());
    EXPECT_EQ(QDir(path + "/assets").entryList(QDir::Files).size(), 1);

    // Save writes to the same package without asking.
    window->siteDocument().edit(withTitle(window->siteDocument().site(), "Second title"));
    // saveChoice still names the first package, so only the number of proposals below shows
    // whether the panel was opened again.
    ASSERT_EQ(saveAndWait(*window), true);
    // Still the one proposal from the first save, so this save went to the known location without
    // asking.
    EXPECT_EQ(dialogs->saveProposals.size(), 1);
    EXPECT_EQ(readPackage(path).title, "Second title");

    // Save As moves the document to a new package and leaves the old one as it was.
    dialogs->saveChoice = folder.filePath("Copy.tovalen");
    // Edited after the last save and before Save As, so the two packages must end up different:
    // "Copied" in the new one, "Second title" in the old one. Had Save As written to the old
    // package too, the check on path below would fail.
    window->siteDocument().edit(withTitle(window->siteDocument().site(), "Copied"));
    ASSERT_EQ(saveAndWait(*window, &DocumentWindow::saveAs), true);
    // Once the document has a location, the panel proposes that package's name instead of
    // "Website.tovalen".
    EXPECT_EQ(dialogs->saveProposals.last(), "My Site.tovalen");
    EXPECT_EQ(readPackage(folder.filePath("Copy.tovalen")).title, "Copied");
    EXPECT_EQ(readPackage(path).title, "Second title");
    EXPECT_EQ(window->windowTitle(), "Copy[*]");
    // Copied by value before the close, because the document goes away with its window.
    const Website expected = window->siteDocument().site();
    ASSERT_TRUE(closeAndWait(window));

    DocumentWindow* reopened = controller->openDocument(folder.filePath("Copy.tovalen"));
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->siteDocument().site(), expected);
    EXPECT_FALSE(reopened->isWindowModified());
    // Compares pointers: opening a path that is already open has to return the existing window,
    // not a second one with an equal site.
    EXPECT_EQ(controller->openDocument(folder.filePath("Copy.tovalen")), reopened)
        << "one window per document";
    EXPECT_TRUE(dialogs->failures.isEmpty());
}

TEST_F(DocumentWindowTest, LaunchOpensTheNamedPackagesOrANewDocument)
{
    const QString path = folder.filePath("Site.tovalen");
    writePackage(sampleSite(), path);
    // The same path is given twice, and the check below expects one window for it.
    controller->openAtLaunch({path, path});
    ASSERT_EQ(controller->windows().size(), 1);
    EXPECT_EQ(controller->windows().first()->documentFile()->fileLocation(), path);
    EXPECT_EQ(controller->windows().first()->windowTitle(), "Site[*]");

    // A second controller, because the fixture's already has a window and the count below has to
    // start from none.
    DocumentController fresh(std::make_unique<FakeDialogs>(), idleTimers());
    fresh.openAtLaunch({});
    ASSERT_EQ(fresh.windows().size(), 1);
    // A document that was not saved yet has no location, which is an empty optional rather than an
    // empty path.
    EXPECT_EQ(fresh.windows().first()->documentFile()->fileLocation(), std::nullopt);
}

TEST_F(DocumentWindowTest, CancelledSavePanelWritesNothing)
{
    DocumentWindow* window = controller->newDocument();
    window->siteDocument().edit(withTitle(window->siteDocument().site(), "Unsaved"));
    // Stays empty unless the callback runs. It is checked right after save() with no wait between,
    // so a cancelled save has to answer false within the call itself.
    std::optional<bool> saved;
    window->save([&](bool ok) { saved = ok; });
    EXPECT_EQ(saved, false);
    EXPECT_TRUE(QDir(folder.path()).isEmpty());
    // A cancelled save must leave the edit marked as unsaved, or a later close would drop it
    // without asking.
    EXPECT_TRUE(window->isWindowModified());
}

TEST_F(DocumentWindowTest, OpeningSomethingThatIsNoDocumentIsReported)
{
    QDir(folder.path()).mkdir("plain");
    QDir(folder.path()).mkdir("exported");
    // An empty index.html is enough to have the folder reported as an exported website instead of
    // as an unknown folder.
    QFile index(folder.filePath("exported/index.html"));
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    index.close();
    QFile broken(folder.filePath("broken.json"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("{ not json");
    broken.close();

    // The two folders get messages that say what they are. The unreadable file and the path that
    // does not exist share one wording, which names the last part of the path.
    const struct
    {
        const char* path;
        QString text;
    } cases[] = {
        {"plain", "This folder is not a Quenbry Studio project."},
        {"exported", "This folder is an exported website, not a Quenbry Studio project."},
        {"broken.json", "The document “broken.json” could not be opened."},
        {"missing.tovalen", "The document “missing.tovalen” could not be opened."},
    };
    for (const auto& c : cases) {
        // Cleared for each case, so that the count below covers this attempt alone.
        dialogs->failures.clear();
        EXPECT_EQ(controller->openDocument(folder.filePath(c.path)), nullptr) << c.path;
        ASSERT_EQ(dialogs->failures.size(), 1) << c.path;
        EXPECT_EQ(dialogs->failures.first().text, c.text);
    }
    // None of the failed attempts may leave a window behind in the controller.
    EXPECT_TRUE(controller->windows().isEmpty());
}

TEST_F(DocumentWindowTest, ClosingAChangedDocumentAsksFirst)
{
    const QString path = folder.filePath("Site.tovalen");
    writePackage(sampleSite(), path);
    // The unchanged case carries the answer Cancel on purpose of the check: if the question were
    // asked after all, the window would stay open and the case would fail.
    const struct
    {
        const char* name;
        bool changed;
        DocumentDialogs::UnsavedChangesAnswer answer;
        bool asked;
        bool closes;
        QString titleOnDisk;
    } cases[] = {
        {"unchanged closes at once", false, DocumentDialogs::UnsavedChangesAnswer::Cancel, false, true,
         "Sample"},
        {"cancel keeps the window", true, DocumentDialogs::UnsavedChangesAnswer::Cancel, true, false,
         "Sample"},
        {"don't save drops the change", true, DocumentDialogs::UnsavedChangesAnswer::DontSave, true, true,
         "Sample"},
        {"save writes, then closes", true, DocumentDialogs::UnsavedChangesAnswer::Save, true, true,
         "Changed"},
    };
    for (const auto& c : cases) {
        // Puts the title back to "Sample", so no case depends on what another one left on disk.
        writePackage(sampleSite(), path);
        DocumentWindow* window = controller->openDocument(path);
        ASSERT_NE(window, nullptr);
        if (c.changed)
            window->siteDocument().edit(withTitle(window->siteDocument().site(), "Changed"));
        dialogs->unsavedQuestions.clear();
        dialogs->unsavedAnswer = c.answer;
        // closeAndWait may delete the window, so the raw pointer must not be used afterwards
        // unless this guard is still set.
        QPointer<DocumentWindow> guard(window);
        EXPECT_EQ(closeAndWait(window), c.closes) << c.name;
        EXPECT_EQ(dialogs->unsavedQuestions, c.asked ? QStringList{"Site"} : QStringList{}) << c.name;
        EXPECT_EQ(readPackage(path).title, c.titleOnDisk) << c.name;
        // Reached when the close was cancelled. The window is closed here, or the next case would
        // get this same window back from openDocument.
        if (guard) {
            // Editing the title back to "Sample" makes the document equal to its package again, so
            // it counts as unmodified. The dialogs still answer Cancel, so the close below works
            // only because no question is asked.
            window->siteDocument().edit(withTitle(window->siteDocument().site(), "Sample"));
            EXPECT_FALSE(window->isWindowModified()) << "back to the saved value";
            EXPECT_TRUE(closeAndWait(window));
        }
    }
}

TEST_F(DocumentWindowTest, SavingOverAFileChangedOutsideAsksFirst)
{
    const QString path = folder.filePath("Site.tovalen");
    writePackage(sampleSite(), path);
    DocumentWindow* window = controller->openDocument(path);
    ASSERT_NE(window, nullptr);
    // Moves the date two hours back (7200 seconds) after the window has read the package. The date
    // is older, not newer, and the save must still ask: a different date is enough.
    ASSERT_TRUE(setModificationDate(path, QDateTime::currentDateTimeUtc().addSecs(-7200)));
    window->siteDocument().edit(withTitle(window->siteDocument().site(), "Mine"));

    // The refusal comes first. It writes nothing, so the edit is still unsaved and the date still
    // differs when the second pass asks again; a save carried out first would leave nothing to
    // refuse.
    for (const bool saveAnyway : {false, true}) {
        dialogs->saveOverOutsideChange = saveAnyway;
        EXPECT_EQ(saveAndWait(*window), saveAnyway);
        EXPECT_EQ(readPackage(path).title, saveAnyway ? "Mine" : "Sample");
    }
    // Two saves, two questions: a refusal is not remembered as an answer for the next save.
    EXPECT_EQ(dialogs->outsideChangeQuestions, 2);
}

// A site of many long pages, whose package takes a while to write.
Website manyPageSite(int pageCount)
{
    // The new pages are added after those of the sample site, so the result has more than
    // pageCount pages.
    Website site = sampleSite();
    // 44 characters repeated 40 times make 1,760 per component. With 6 components in each of 4
    // sections, a page holds 42,240 characters, and 200 pages hold 8,448,000.
    const QString paragraph = QStringLiteral("Fresh bread every morning, baked with care. ").repeated(40);
    for (int index = 0; index < pageCount; ++index) {
        Page page(QStringLiteral("Page %1").arg(index));
        for (int s = 0; s < 4; ++s) {
            Section section;
            for (int c = 0; c < 6; ++c) {
                Component text(ComponentKind::Text);
                text.content = paragraph;
                section.components.append(text);
            }
            page.sections.append(section);
        }
        site.pages.append(page);
    }
    return site;
}

// The package of a big site is written off the window's thread: Save returns at once,
// the window's event loop turns until the answer comes, and what the user does in the
// meantime is kept, waits for the save, or joins it.
TEST_F(DocumentWindowTest, ABigSiteIsSavedWhileTheWindowGoesOnAnswering)
{
    const QString path = folder.filePath("Big.tovalen");
    const QString elsewhere = folder.filePath("Elsewhere.tovalen");
    // The titles "Opened", "Saved" and "Edited" mark the three states of the site, so the title
    // found on disk tells which of them was written last.
    const Website opened = withTitle(manyPageSite(200), "Opened");
    // What is done between the start of the save and its answer.
    enum class Meanwhile
    {
        Nothing,
        Edit,
        EditAndSaveTwiceMore,
        Close,
        EditAndClose,
        QuitWithAnotherWindowOpen,
        DestroyWindow,
    };
    const struct
    {
        const char* name;
        // A pointer to member, so that one loop body can run both save and saveAs.
        void (DocumentWindow::*save)(DocumentWindow::Done);
        Meanwhile meanwhile;
        // The title in the package once everything has ended.
        const char* titleOnDisk;
        bool windowStays;
        // Checked only for cases where the window stays; for the others the value has no effect.
        bool modifiedAfter;
    } cases[] = {
        {"save", &DocumentWindow::save, Meanwhile::Nothing, "Saved", true, false},
        {"an edit during the save stays unsaved", &DocumentWindow::save, Meanwhile::Edit, "Saved", true, true},
        {"an edit during Save As stays unsaved", &DocumentWindow::saveAs, Meanwhile::Edit, "Saved", true, true},
        {"saves asked for meanwhile write the edit once more", &DocumentWindow::save,
         Meanwhile::EditAndSaveTwiceMore, "Edited", true, false},
        {"saves asked for during Save As go to the new package", &DocumentWindow::saveAs,
         Meanwhile::EditAndSaveTwiceMore, "Edited", true, false},
        {"a close waits for the save", &DocumentWindow::save, Meanwhile::Close, "Saved", false, false},
        {"a close after an edit asks once the save has ended", &DocumentWindow::save, Meanwhile::EditAndClose,
         "Saved", false, false},
        {"a quit waits for the save, then closes every window", &DocumentWindow::save,
         Meanwhile::QuitWithAnotherWindowOpen, "Saved", false, false},
        {"the window destroyed as the application ends", &DocumentWindow::save, Meanwhile::DestroyWindow, "Saved",
         false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both packages are removed, since an earlier case may have left its own result in either
        // place.
        QDir(path).removeRecursively();
        QDir(elsewhere).removeRecursively();
        writePackage(opened, path);
        dialogs->saveChoice = elsewhere;
        // Lets a modified window close by dropping its edit. In the case that edits and then
        // closes, the package must therefore keep the title "Saved".
        dialogs->unsavedAnswer = DocumentDialogs::UnsavedChangesAnswer::DontSave;
        dialogs->unsavedQuestions.clear();
        QPointer<DocumentWindow> window = controller->openDocument(path);
        ASSERT_TRUE(window);
        window->siteDocument().edit(withTitle(window->siteDocument().site(), "Saved"));
        // A copy taken before the save starts. Later edits change the window's site but not this
        // value, which is what the package has to match.
        const Website snapshot = window->siteDocument().site();
        const QString target = c.save == &DocumentWindow::saveAs ? elsewhere : path;
        // This window has no edits and no save of its own. It must go as well once the quit
        // resumes, which the check on windows() below covers.
        if (c.meanwhile == Meanwhile::QuitWithAnotherWindowOpen)
            controller->newDocument();

        // A timer with interval 0 fires whenever the event loop turns, so this counter shows
        // whether the window could still handle events during the save.
        int turns = 0;
        QTimer ticker;
        ticker.setInterval(0);
        QObject::connect(&ticker, &QTimer::timeout, [&turns] { ++turns; });
        ticker.start();
        // The callbacks hold their own share of this list, so it lives as long as the longest kept
        // callback.
        const auto answers = std::make_shared<QList<bool>>();
        // Starts at -1, so that an answer that did not come cannot pass the check for more than 0
        // turns.
        const auto turnsAtAnswer = std::make_shared<int>(-1);
        (window->*c.save)([answers, turnsAtAnswer, &turns](bool ok) {
            answers->append(ok);
            *turnsAtAnswer = turns;
        });
        // The event loop has not turned since the call, so an answer here would mean the package
        // was written inside save() and the window was blocked meanwhile.
        ASSERT_TRUE(answers->isEmpty()) << "Save returned only once the package was written";
        EXPECT_TRUE(window->isSaving());
        EXPECT_TRUE(window->isWindowModified()) << "unsaved until the package is written";

        int expectedAnswers = 1;
        switch (c.meanwhile) {
        case Meanwhile::Nothing:
            break;
        case Meanwhile::Edit:
            window->siteDocument().edit(withTitle(window->siteDocument().site(), "Edited"));
            break;
        case Meanwhile::EditAndSaveTwiceMore:
            window->siteDocument().edit(withTitle(window->siteDocument().site(), "Edited"));
            // Both calls come while the first save is running. Each has its own answer, which
            // makes three with the first, and the package must end with "Edited", not with the
            // site the first save had started on.
            window->save([answers](bool ok) { answers->append(ok); });
            window->save([answers](bool ok) { answers->append(ok); });
            expectedAnswers = 3;
            break;
        case Meanwhile::Close:
            // The close is refused for now but not forgotten: close() is not called again, yet the
            // window is expected to be gone further down.
            EXPECT_FALSE(window->close()) << "the window stays until the package is written";
            EXPECT_TRUE(window->isVisible());
            break;
        case Meanwhile::EditAndClose:
            window->siteDocument().edit(withTitle(window->siteDocument().site(), "Edited"));
            EXPECT_FALSE(window->close());
            // The question has to wait until the save has ended, because only then is it known
            // what is still unsaved.
            EXPECT_TRUE(dialogs->unsavedQuestions.isEmpty()) << "nothing is asked while the save runs";
            break;
        case Meanwhile::QuitWithAnotherWindowOpen:
            controller->quit();
            EXPECT_TRUE(window) << "the window stays until the package is written";
            break;
        case Meanwhile::DestroyWindow:
            // Deletes the window in the middle of its save. The package is read soon after with no
            // further wait, so the write must be complete when the destructor returns, while the
            // callback is not waited for.
            delete window.data();
            expectedAnswers = 0;
            break;
        }
        if (expectedAnswers > 0) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return answers->size() == expectedAnswers; }, 60000));
            // Callers who joined a running save must be told of success just like the first one.
            EXPECT_EQ(*answers, QList<bool>(expectedAnswers, true));
            EXPECT_GT(*turnsAtAnswer, 0) << "the window's event loop turned while the package was written";
        }
        if (!c.windowStays) {
            // For a deleted window this holds at once; for the others the loop turns until the
            // postponed close or quit is carried out.
            EXPECT_TRUE(QTest::qWaitFor([&] { return window.isNull(); }, 10000));
        }
        if (c.meanwhile == Meanwhile::QuitWithAnotherWindowOpen) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return controller->windows().isEmpty(); }, 10000))
                << "the quit went on once the package was written";
        }
        ticker.stop();

        // Read only after the waits above, when the last write of the case has ended.
        const Website onDisk = readPackage(target);
        if (target != path) {
            EXPECT_EQ(readPackage(path).title, "Opened") << "Save As leaves the package it came from";
        }
        EXPECT_EQ(onDisk.title, c.titleOnDisk);
        // The snapshot was taken before the second edit, so it can be compared only where that
        // edit did not reach the package.
        if (QString(c.titleOnDisk) == "Saved") {
            EXPECT_EQ(onDisk, snapshot) << "the package holds the whole snapshot";
        }
        if (c.meanwhile == Meanwhile::EditAndClose) {
            // One question in total, asked after the save and naming the document by its file name
            // without the extension.
            EXPECT_EQ(dialogs->unsavedQuestions, QStringList{"Big"});
        }
        if (c.windowStays) {
            ASSERT_TRUE(window);
            EXPECT_FALSE(window->isSaving());
            EXPECT_EQ(window->siteDocument().site().title,
                      c.meanwhile == Meanwhile::Nothing ? "Saved" : "Edited")
                << "the document keeps what was edited during the save";
            EXPECT_EQ(window->isWindowModified(), c.modifiedAfter);
            EXPECT_EQ(window->documentFile()->fileLocation(), target);
            // Windows left modified close here because the dialogs answer DontSave. The close also
            // frees the path, so that the next case opens its package afresh.
            EXPECT_TRUE(closeAndWait(window));
        }
        EXPECT_TRUE(dialogs->failures.isEmpty());
    }
}

TEST_F(DocumentWindowTest, OneEditEnablesUndoAndTheMenusFollowTheHistory)
{
    DocumentWindow* window = controller->newDocument();
    EXPECT_FALSE(window->undoAction()->isEnabled());
    EXPECT_FALSE(window->redoAction()->isEnabled());
    EXPECT_EQ(window->undoAction()->shortcut(), QKeySequence("Ctrl+Z"));
    EXPECT_EQ(window->redoAction()->shortcut(), QKeySequence("Ctrl+Shift+Z"));

    window->siteDocument().edit(withTitle(window->siteDocument().site(), "Edited"));
    EXPECT_TRUE(window->undoAction()->isEnabled());
    // A new edit leaves nothing to redo.
    EXPECT_FALSE(window->redoAction()->isEnabled());

    window->undoAction()->trigger();
    // Compared with a default Website, whose title a new document starts with.
    EXPECT_EQ(window->siteDocument().site().title, Website().title);
    EXPECT_FALSE(window->undoAction()->isEnabled());
    EXPECT_TRUE(window->redoAction()->isEnabled());
    // Undoing back to the starting point makes the document unmodified again, so closing it would
    // not ask.
    EXPECT_FALSE(window->isWindowModified());
}

TEST_F(DocumentWindowTest, UndoKeysReachTheDocumentWhileATextFieldHasFocus)
{
    DocumentWindow* window = controller->newDocument();
    auto* field = new QLineEdit(window);
    // Puts the field inside the document window, where the window's handling of the keys applies.
    window->statusBar()->addWidget(field);
    window->activateWindow();
    // A widget can take keyboard focus only in an active window, so this wait has to come before
    // setFocus().
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    field->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return field->hasFocus(); }));

    // Fills the field's own undo history. If the field handled Ctrl+Z itself, this text would
    // disappear and the last check on it would fail.
    QTest::keyClicks(field, "typed");
    const QString original = window->siteDocument().site().title;
    window->siteDocument().edit(withTitle(window->siteDocument().site(), "Edited"));

    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(window->siteDocument().site().title, original);
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(window->siteDocument().site().title, "Edited");

    // With nothing left to undo the keys still never reach the field's own undo.
    window->undoAction()->trigger();
    // The redo brought "Edited" back and the trigger above undid it, so the undo action is
    // disabled here. A disabled shortcut could let the key through to the field, which is why the
    // text is checked.
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(field->text(), "typed");
    EXPECT_EQ(window->siteDocument().site().title, original);

    // Outside document windows text fields keep their keys.
    QLineEdit elsewhere;
    elsewhere.show();
    elsewhere.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
    QTest::keyClicks(&elsewhere, "abc");
    QTest::keyClick(&elsewhere, Qt::Key_Z, Qt::ControlModifier);
    // One Ctrl+Z clears "abc", because QLineEdit undoes typing in a row as one step. This shows
    // that the field above would have lost its text without the window's handling.
    EXPECT_EQ(elsewhere.text(), "");
}

TEST_F(DocumentWindowTest, ScreenshotOfADocumentWindow)
{
    DocumentWindow* window = controller->newDocument();
    const auto* canvas = qobject_cast<PageCanvasColumn*>(window->editorContent()->canvas());
    ASSERT_NE(canvas, nullptr);
    window->siteDocument().edit(sampleSite());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    const QPixmap shot = window->grab();
    // A pixmap's size is in device pixels and a window's in logical ones, so this equality needs a
    // device pixel ratio of 1.
    EXPECT_EQ(shot.size(), window->size());
    EXPECT_GE(shot.width(), 1080);
    EXPECT_GT(canvas->canvas()->width(), window->width() / 3) << "the page between the two side columns";
    EXPECT_FALSE(canvas->sourcePane()->isVisible()) << "the code pane waits until asked for";
    // Saved for review only when asked; nothing goes into the repository.
    const QString target = qEnvironmentVariable("TOVALEN_SCREENSHOT");
    // With the variable unset or empty the picture is only measured in memory and no file is
    // written.
    if (!target.isEmpty()) {
        EXPECT_TRUE(window->grab().save(target));
    }
}

TEST_F(DocumentWindowTest, TheWebEngineStartsWhenThePreviewIsFirstShownAndNotBefore)
{
    auto editorDialogs = std::make_unique<FakeEditorDialogs>();
    // Refers to the object itself, which stays in place when its ownership moves to the controller
    // in the next line.
    FakeEditorDialogs& browser = *editorDialogs;
    controller->setEditorDialogs(std::move(editorDialogs));
    DocumentWindow* window = controller->newDocument();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    EditorView& view = window->editorView();
    auto* canvas = qobject_cast<PageCanvasColumn*>(window->editorContent()->canvas());
    ASSERT_NE(canvas, nullptr);
    // The code pane and the browser preview need no web engine.
    view.state().setShowCode(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return canvas->sourcePane()->fileLabel() == "Read-only · index.html"; },
                                2000));
    view.openBrowserPreview();
    ASSERT_TRUE(QTest::qWaitFor([&view] { return !view.state().openingBrowser(); }, 10000));
    EXPECT_EQ(browser.browserOpened.size(), 1);
    EXPECT_FALSE(canvas->preview()->isStarted());
    EXPECT_EQ(canvas->preview()->view(), nullptr);
    // The baseline for the later count: no helper may exist yet, even with code pane and browser
    // preview used.
    EXPECT_EQ(webEngineHelperProcesses(), 0);

    // Set up before the preview is switched on, so that the signal cannot come before the spy
    // listens.
    QSignalSpy loaded(canvas->preview(), &WebPreview::pageLoaded);
    view.state().setPreview(true);
    // Switching the preview on only begins the start; isStarted() is checked after the loop has
    // turned and the page has loaded.
    EXPECT_TRUE(canvas->preview()->isStarting());
    ASSERT_TRUE(loaded.wait(30000));
    EXPECT_TRUE(canvas->preview()->isStarted());
    // The first argument of the first signal tells whether the load succeeded; the signal's
    // arrival alone does not.
    EXPECT_TRUE(loaded.constFirst().constFirst().toBool());
    EXPECT_EQ(canvas->preview()->loadCount(), 1);
    EXPECT_GT(webEngineHelperProcesses(), 0);
    EXPECT_TRUE(canvas->previewArea()->isVisible());
}

// The user may leave the preview and come back while its engine starts: it starts once.
TEST_F(DocumentWindowTest, ThePreviewStartsOnceHoweverOftenTheUserComesBackMeanwhile)
{
    DocumentWindow* window = controller->newDocument();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    EditorState& state = window->editorView().state();
    auto* canvas = qobject_cast<PageCanvasColumn*>(window->editorContent()->canvas());
    ASSERT_NE(canvas, nullptr);
    WebPreview& preview = *canvas->preview();
    QSignalSpy loaded(&preview, &WebPreview::pageLoaded);

    // Preview, Edit, Preview at once, then with the window's events between the clicks.
    state.setPreview(true);
    // No events are handled between these calls, so the start that the first one asked for is
    // still waiting when the preview is left and entered again.
    state.setPreview(false);
    state.setPreview(true);
    // Runs what the start has queued so far, so that leaving and coming back now meets a start
    // already under way.
    QCoreApplication::processEvents();
    state.setPreview(false);
    QCoreApplication::processEvents();
    state.setPreview(true);
    ASSERT_TRUE(loaded.wait(30000));
    EXPECT_TRUE(loaded.constFirst().constFirst().toBool());
    EXPECT_EQ(preview.loadCount(), 1);
    // Profile and view are searched for among the preview's child objects; a second start would
    // show up as a second one of either.
    EXPECT_EQ(preview.findChildren<QWebEngineProfile*>().size(), 1);
    EXPECT_EQ(preview.findChildren<QWebEngineView*>().size(), 1);
    EXPECT_EQ(preview.view(), preview.findChild<QWebEngineView*>());
}

// Closed at any point of its preview's start, a window goes without a crash or a
// warning, and the preview of the next window still shows its page.
TEST_F(DocumentWindowTest, AWindowMayCloseWhileItsPreviewStarts)
{
    // Offscreen the engine finds no OpenGL to compose its page with and says so.
    std::optional<QtWarningGuard> warnings;
    // Warnings are watched only on the xcb platform; elsewhere the optional stays empty and the
    // test checks the closing alone.
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        warnings.emplace();
    const struct
    {
        const char* moment;
        std::function<bool(const WebPreview&)> reached;
        // What isStarting() must return at that moment. It is already false once the view exists,
        // although the page has not loaded yet.
        bool starting;
    } moments[] = {
        {"at the click", [](const WebPreview&) { return true; }, true},
        {"with the engine's profile made",
         [](const WebPreview& preview) { return !preview.findChildren<QWebEngineProfile*>().isEmpty(); }, true},
        {"with the engine's view made, before the page has loaded",
         [](const WebPreview& preview) { return !preview.findChildren<QWebEngineView*>().isEmpty(); }, false},
    };
    for (const auto& moment : moments) {
        SCOPED_TRACE(moment.moment);
        DocumentWindow* window = controller->newDocument();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        auto* canvas = qobject_cast<PageCanvasColumn*>(window->editorContent()->canvas());
        ASSERT_NE(canvas, nullptr);
        const WebPreview& preview = *canvas->preview();
        window->editorView().state().setPreview(true);
        // The condition is tested before the loop turns, so the first case closes the window
        // straight after the click.
        ASSERT_TRUE(QTest::qWaitFor([&] { return moment.reached(preview); }, 30000));
        EXPECT_EQ(preview.isStarting(), moment.starting);
        EXPECT_TRUE(closeAndWait(window));
    }

    // Opened after three windows were closed during their start, to show that what they left
    // behind does not keep a new preview from loading.
    DocumentWindow* window = controller->newDocument();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    auto* canvas = qobject_cast<PageCanvasColumn*>(window->editorContent()->canvas());
    ASSERT_NE(canvas, nullptr);
    QSignalSpy loaded(canvas->preview(), &WebPreview::pageLoaded);
    window->editorView().state().setPreview(true);
    ASSERT_TRUE(loaded.wait(30000));
    EXPECT_TRUE(loaded.constFirst().constFirst().toBool());
}
