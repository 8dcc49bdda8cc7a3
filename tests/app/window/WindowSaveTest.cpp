// Saves as the user meets them at the window: a save that fails in any way, edits
// and undo while a save writes, another program's change inside the package, and a
// close or quit while saves are under way. The commands are given with their keys.
#include "ShellTestSupport.h"
#include "WidgetTestSupport.h"
#include "WindowSaving.h"

#include "document/DiskItemStatus.h"
#include "document/DocumentFile.h"
#include "document/WebsiteArchive.h"
#include "shell/DocumentController.h"
#include "window/DocumentWindow.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <new>
#include <pthread.h>
#include <system_error>
#include <thread>

using namespace tovalen;
using namespace tovalen::test;

namespace {

// Each test gets its own folder and controller, while the cases inside a test share them. They all
// use the same package path, which openActive writes anew for each case, and the same fake
// dialogs, so a case has to reset the counters and answers it relies on.
class WindowSaveTest : public ::testing::Test
{
protected:
    WindowSaveTest()
    {
        auto fake = std::make_unique<FakeDialogs>();
        // The controller takes ownership of the dialogs; this plain pointer stays valid as long as
        // the controller lives.
        dialogs = fake.get();
        controller = std::make_unique<DocumentController>(std::move(fake), idleTimers());
        path = folder.filePath("Site.tovalen");
    }

    // Reads from the disk again, so that a test sees what was written and not what the window
    // holds in memory. The package must exist and be readable, since the tree is dereferenced
    // unchecked.
    static Website readPackage(const QString& package)
    {
        return WebsiteArchive::read(*WebsiteArchive::readTree(package));
    }

    // A fresh package, with whatever `beforeOpening` adds to it, opened in a window
    // that has the keys.
    DocumentWindow* openActive(const std::function<void()>& beforeOpening = {})
    {
        // A package is a folder, and the one left by an earlier case would otherwise mix with the
        // new one.
        QDir(path).removeRecursively();
        writePackage(sampleSite(), path);
        if (beforeOpening)
            beforeOpening();
        DocumentWindow* window = controller->openDocument(path);
        if (!window)
            return nullptr;
        window->activateWindow();
        // Null also stands for a window that never became active, so callers check the result
        // before they press keys: a window's shortcuts fire only while it is active.
        return QTest::qWaitForWindowActive(window) ? window : nullptr;
    }

    static void press(DocumentWindow* window, const QKeySequence& keys) { QTest::keySequence(window, keys); }

    // Chooses the command from the window's File menu: Quit has no key on every
    // platform (the offscreen one has none).
    static void choose(DocumentWindow* window, const QString& command)
    {
        const QList<QAction*> menus = window->menuBar()->actions();
        ASSERT_FALSE(menus.isEmpty());
        // Takes the first menu of the bar and compares the whole text of each action. A failure
        // here ends only this helper, not the test that called it.
        for (QAction* action : menus.first()->menu()->actions()) {
            if (action->text() == command) {
                action->trigger();
                return;
            }
        }
        FAIL() << "no command " << command.toStdString();
    }

    // Goes straight to the document instead of typing into a field. One call makes one undo step,
    // which the undo cases rely on.
    static void edit(DocumentWindow* window, const QString& title)
    {
        window->siteDocument().edit(withTitle(window->siteDocument().site(), title));
    }

    // What the title bar shows: a "*" after the name while there are unsaved changes.
    static QString shownTitle(DocumentWindow* window) { return window->windowHandle()->title(); }

    // The guard turns null when the window is destroyed, so true means that the pointer passed in
    // must not be used again. False means that the window was still there after ten seconds.
    static bool closeAndWait(DocumentWindow* window)
    {
        QPointer<DocumentWindow> guard(window);
        window->close();
        return QTest::qWaitFor([&] { return guard.isNull(); }, 10000);
    }

    // Members are destroyed in reverse order: the controller goes first, while the folder and this
    // guard still exist.
    QtWarningGuard warnings;
    QTemporaryDir folder;
    QString path;
    FakeDialogs* dialogs = nullptr;
    std::unique_ptr<DocumentController> controller;
};

// While it lives, no thread can be started: the stack each new thread asks for by
// default is larger than any address space, as when the system has no room left.
class NoThreadCanStart
{
public:
    NoThreadCanStart()
    {
        ::pthread_getattr_default_np(&m_previous);
        // The stack size set here is 2 to the power of 50 bytes, or 1024 TiB. The default belongs
        // to the whole process, so every thread started with default attributes is refused until
        // the destructor puts the old one back; threads already running are not touched.
        pthread_attr_t impossible;
        ::pthread_attr_init(&impossible);
        ::pthread_attr_setstacksize(&impossible, size_t(1) << 50);
        // The C library may turn the new default down. Then isActive() is false and the test stops
        // instead of passing without the fault.
        m_active = ::pthread_setattr_default_np(&impossible) == 0;
        ::pthread_attr_destroy(&impossible);
    }
    ~NoThreadCanStart()
    {
        ::pthread_setattr_default_np(&m_previous);
        ::pthread_attr_destroy(&m_previous);
    }
    // A copy would restore and destroy the same saved attributes a second time.
    NoThreadCanStart(const NoThreadCanStart&) = delete;
    NoThreadCanStart& operator=(const NoThreadCanStart&) = delete;

    bool isActive() const { return m_active; }

private:
    pthread_attr_t m_previous;
    bool m_active = false;
};

// Tries it with a real thread, because an accepted default alone does not prove that starting one
// fails. The thread is joined at once, since destroying a joinable std::thread ends the program.
bool threadsStart()
{
    try {
        std::thread([] {}).join();
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}

} // namespace

// Each case makes one save fail in its own way, looks at the message, the title bar, the document
// and the disk, and then saves again without the fault to see that the window has recovered.
TEST_F(WindowSaveTest, EveryFailureOfASaveIsToldAndTheDocumentKeepsItsChanges)
{
    enum class Fault
    {
        OutOfMemoryWhileWriting,
        SystemErrorWhileWriting,
        SomethingElseWhileWriting,
        NoThreadForTheSave,
    };
    const struct
    {
        const char* name;
        Fault fault;
        // The system's own words are fetched at run time, as they depend on the C library and its
        // language. A thread that cannot be created is reported as EAGAIN too, so both system
        // cases end in the same text.
        QString reason;
    } cases[] = {
        {"out of memory while writing", Fault::OutOfMemoryWhileWriting,
         "There isn’t enough memory to save it."},
        {"a system error while writing", Fault::SystemErrorWhileWriting,
         "The file “Site.tovalen” couldn’t be saved: " + QString::fromLocal8Bit(std::strerror(EAGAIN))},
        {"something unforeseen while writing", Fault::SomethingElseWhileWriting,
         "The file couldn’t be saved."},
        {"no thread for the save", Fault::NoThreadForTheSave,
         "The file “Site.tovalen” couldn’t be saved: " + QString::fromLocal8Bit(std::strerror(EAGAIN))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DocumentWindow* window = openActive();
        ASSERT_NE(window, nullptr);
        edit(window, "Changed");
        dialogs->failures.clear();
        // The fault is captured by value, so the function does not depend on the loop's variable
        // whenever the save calls it.
        window->setPackageDiskWrite([fault = c.fault](FileNode&, const QString&) -> FileNode::WriteResult {
            switch (fault) {
            case Fault::OutOfMemoryWhileWriting:
                throw std::bad_alloc();
            case Fault::SystemErrorWhileWriting:
                throw std::system_error(EAGAIN, std::generic_category());
            case Fault::SomethingElseWhileWriting:
                // An int is no std::exception, so only a handler for everything can catch it.
                throw 42;
            case Fault::NoThreadForTheSave:
                break;
            }
            return {};
        });
        if (c.fault == Fault::NoThreadForTheSave) {
            // Lives only for this key press, so the save has to ask for its thread within it. The
            // saves further down need threads again.
            const NoThreadCanStart noThreads;
            ASSERT_TRUE(noThreads.isActive());
            ASSERT_FALSE(threadsStart());
            press(window, QKeySequence::Save);
        } else {
            press(window, QKeySequence::Save);
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return !window->isSaving(); }, 20000));

        // Exactly one message, and an assertion because the next lines index the list.
        ASSERT_EQ(dialogs->failures.size(), 1);
        EXPECT_EQ(dialogs->failures[0].text, "The document “Site” could not be saved.");
        EXPECT_EQ(dialogs->failures[0].informativeText, c.reason);
        EXPECT_TRUE(window->isWindowModified());
        EXPECT_EQ(shownTitle(window), "Site*");
        EXPECT_EQ(window->siteDocument().site().title, "Changed");
        // The disk still has the title from before the edit: a failed save leaves the old package
        // readable.
        EXPECT_EQ(readPackage(path).title, "Sample");

        // Nothing of the failed save stands in the way of the next one.
        window->setPackageDiskWrite({});
        EXPECT_EQ(saveAndWait(*window), true);
        EXPECT_EQ(readPackage(path).title, "Changed");
        EXPECT_FALSE(window->isWindowModified());
        // Still the one message from the failed save; the good one added none.
        EXPECT_EQ(dialogs->failures.size(), 1);
        EXPECT_TRUE(closeAndWait(window));
    }
}

// The modified mark compares the document with what is surely on the disk. During a save that is
// not yet the website being written, as the save may still fail; once it has ended, it is.
TEST_F(WindowSaveTest, WhileASaveWritesTheDocumentIsSavedOnlyAtTheWebsiteBeingWritten)
{
    const QKeySequence undo(Qt::CTRL | Qt::Key_Z);
    const QKeySequence redo(Qt::CTRL | Qt::SHIFT | Qt::Key_Z);
    const struct
    {
        const char* name;
        bool editFirst;
        QList<QKeySequence> keysDuringTheSave;
        bool modifiedDuring;
        bool modifiedAfter;
    } cases[] = {
        {"undone back to what the disk held", true, {undo}, true, true},
        {"undone and redone to what the save writes", true, {undo, redo}, true, false},
        {"left as it was saved", true, {}, true, false},
        {"saved without a change", false, {}, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DocumentWindow* window = openActive();
        ASSERT_NE(window, nullptr);
        if (c.editFirst)
            edit(window, "Changed");

        // The keys follow each other before the event loop turns: the save's answer
        // comes only through it, so the save is still writing throughout.
        press(window, QKeySequence::Save);
        for (const QKeySequence& keys : c.keysDuringTheSave)
            press(window, keys);
        // Had the save already ended, the two checks below would look at the state after it.
        ASSERT_TRUE(window->isSaving());
        EXPECT_EQ(window->isWindowModified(), c.modifiedDuring);
        EXPECT_EQ(shownTitle(window), c.modifiedDuring ? "Site*" : "Site");

        ASSERT_TRUE(QTest::qWaitFor([&] { return !window->isSaving(); }, 20000));
        // The save writes the document as it was when the key was pressed, whatever was undone
        // since.
        EXPECT_EQ(readPackage(path).title, c.editFirst ? "Changed" : "Sample");
        EXPECT_EQ(window->isWindowModified(), c.modifiedAfter);
        EXPECT_EQ(shownTitle(window), c.modifiedAfter ? "Site*" : "Site");
        EXPECT_TRUE(dialogs->failures.isEmpty());
        // The undone case closes with unsaved changes and is asked about them; this answer lets
        // the window go.
        dialogs->unsavedAnswer = DocumentDialogs::UnsavedChangesAnswer::DontSave;
        EXPECT_TRUE(closeAndWait(window));
    }
}

namespace {

// Rewrites a file of the package in place, as an editor that keeps the file's number
// does, and sets the package folder's date back: only the contents tell.
void rewriteInPlace(const QString& package, const QString& file,
                    const std::function<QByteArray(const QByteArray&)>& change)
{
    // Taken before anything is written, so that the date can be put back at the end.
    const DiskItemStatus folderBefore = DiskItemStatus::of(package);
    QFile target(package + u'/' + file);
    ASSERT_TRUE(target.open(QIODevice::ReadOnly));
    const QByteArray bytes = change(target.readAll());
    target.close();
    // Truncating and writing the same file keeps its number, where writing a new file and renaming
    // it would not.
    ASSERT_TRUE(target.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(target.write(bytes), bytes.size());
    target.close();
    ASSERT_TRUE(setModificationDate(package, folderBefore.modificationDate()));
}

// An unreadable file gives an empty array, not a failure.
QByteArray readFile(const QString& file)
{
    QFile opened(file);
    return opened.open(QIODevice::ReadOnly) ? opened.readAll() : QByteArray();
}

// The list is sorted by name, so the choice is the same each time. Without a picture the result is
// just "assets/", which rewriteInPlace then fails to open.
QString firstPicture(const QString& package)
{
    return QStringLiteral("assets/") + QDir(package + "/assets").entryList(QDir::Files).value(0);
}

} // namespace

// Only a change to the website's own contents may raise the question; new dates, equal bytes and
// files that are not part of the website may not. Each case is run once with the answer to cancel
// and once with the answer to save anyway.
TEST_F(WindowSaveTest, ASaveAsksBeforeWritingOverAnotherProgramsChangeInsideThePackage)
{
    const auto retitled = [](const QByteArray& json) {
        QJsonObject site = QJsonDocument::fromJson(json).object();
        site.insert("title", "Theirs");
        return QJsonDocument(site).toJson();
    };
    const struct
    {
        const char* name;
        std::function<void(const QString& package)> change;
        bool asks;
    } cases[] = {
        {"website.json rewritten in place",
         [&](const QString& package) { rewriteInPlace(package, WebsiteArchive::jsonName, retitled); }, true},
        {"a picture rewritten in place",
         [](const QString& package) {
             rewriteInPlace(package, firstPicture(package),
                            [](const QByteArray& bytes) { return bytes + "x"; });
         },
         true},
        {"a picture added",
         [](const QString& package) {
             // The new file goes into the assets folder, and the package folder's own date is set
             // back, so that date cannot give the change away.
             const DiskItemStatus before = DiskItemStatus::of(package);
             QFile added(package + "/assets/added.png");
             ASSERT_TRUE(added.open(QIODevice::WriteOnly));
             added.write(pngBytes(Qt::green));
             added.close();
             ASSERT_TRUE(setModificationDate(package, before.modificationDate()));
         },
         true},
        {"website.json rewritten with the same bytes",
         [](const QString& package) {
             rewriteInPlace(package, WebsiteArchive::jsonName, [](const QByteArray& json) { return json; });
         },
         false},
        {"another program's own file rewritten",
         [](const QString& package) {
             // The file was put there before opening and is opened again after each save, so this
             // case also needs saves to keep files they do not know.
             rewriteInPlace(package, "notes.txt",
                            [](const QByteArray& notes) { return notes + " and more"; });
         },
         false},
        {"nothing changed", [](const QString&) {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DocumentWindow* window = openActive([&] {
            QFile notes(path + "/notes.txt");
            ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
            notes.write("notes");
        });
        ASSERT_NE(window, nullptr);
        // The dialogs are shared by all cases, so the count starts again from zero.
        dialogs->outsideChangeQuestions = 0;
        dialogs->saveOverOutsideChange = false;
        // The package as opened is the document's own.
        edit(window, "Mine");
        EXPECT_EQ(saveAndWait(*window), true);
        EXPECT_EQ(dialogs->outsideChangeQuestions, 0);

        // The package as saved is the document's own too, and nothing else.
        for (const bool answer : {false, true}) {
            SCOPED_TRACE(answer ? "save anyway" : "cancel");
            edit(window, answer ? "Mine again" : "Mine too");
            c.change(path);
            // Read after the other program's change and before the save, so it is the state a
            // cancelled save must leave behind.
            const QByteArray jsonOnDisk = readFile(path + "/website.json");
            dialogs->outsideChangeQuestions = 0;
            dialogs->saveOverOutsideChange = answer;
            press(window, QKeySequence::Save);
            ASSERT_TRUE(QTest::qWaitFor([&] { return !window->isSaving(); }, 20000));
            EXPECT_EQ(dialogs->outsideChangeQuestions, c.asks ? 1 : 0);
            // A save that asks nothing is written in both rounds; one that asks is written only in
            // the second.
            const bool written = !c.asks || answer;
            EXPECT_EQ(window->isWindowModified(), !written);
            if (!written) {
                EXPECT_EQ(readFile(path + "/website.json"), jsonOnDisk) << "the other program's change stays";
                // The change stays on the disk and the document stays modified, which is where the
                // next round starts: it changes the package again and must be asked again.
                continue;
            }
            EXPECT_EQ(readPackage(path).title, window->siteDocument().site().title);
            dialogs->outsideChangeQuestions = 0;
            // After writing over the change, the package must count as the document's own again,
            // or each later save would ask once more.
            edit(window, "Afterwards");
            EXPECT_EQ(saveAndWait(*window), true);
            EXPECT_EQ(dialogs->outsideChangeQuestions, 0) << "what the save wrote is the document's own";
        }
        EXPECT_TRUE(dialogs->failures.isEmpty());
        EXPECT_TRUE(closeAndWait(window));
    }
}

// Close and Quit come while saves are still under way. The window may go only after the last of
// them, and a question is due only if the document then differs from what was written.
TEST_F(WindowSaveTest, ACloseOrQuitWaitsForEverySaveAskedForAndAsksOnlyAboutWhatNoSaveWrites)
{
    enum class Ending
    {
        Close,
        Quit,
    };
    enum class Before
    {
        // Type, save: the save writes while the user goes on.
        OneSave,
        // Type, save, type more, save again: the second save waits for the first, and
        // writes the document as it is when its turn comes.
        TwoSaves,
        // Type, save: the save waits for a check of the file that holds the file's access.
        SaveDuringACheck,
    };
    const struct
    {
        const char* name;
        Before before;
        Ending ending;
        // Typing between the last Save and the close.
        bool typeBeforeClosing;
        // The title the last save leaves on the disk. "Later" gets there only when a save was
        // still waiting for its turn as it was typed.
        const char* titleOnDisk;
        // With one save, "First" is already being written when "Later" is typed, so no save covers
        // it and the user is asked. With two, the second has not begun and takes "Later" along.
        bool asks;
    } cases[] = {
        {"close after a second save", Before::TwoSaves, Ending::Close, false, "Second", false},
        {"quit after a second save", Before::TwoSaves, Ending::Quit, false, "Second", false},
        {"close after a save that waits for a check", Before::SaveDuringACheck, Ending::Close, false,
         "Second", false},
        {"quit after a save that waits for a check", Before::SaveDuringACheck, Ending::Quit, false, "Second",
         false},
        {"typing before the second save's turn is written by it", Before::TwoSaves, Ending::Close, true,
         "Later", false},
        {"typing while the only save writes is asked about", Before::OneSave, Ending::Close, true, "First",
         true},
        {"typing while the only save writes is asked about at a quit", Before::OneSave, Ending::Quit, true,
         "First", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DocumentWindow* window = openActive();
        ASSERT_NE(window, nullptr);
        QPointer<DocumentWindow> guard(window);
        // A second window without changes tells the two endings apart: Close leaves it open, Quit
        // takes it too. Opening it can take the keys away, so the first window is activated again.
        QPointer<DocumentWindow> other = controller->newDocument();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        dialogs->unsavedQuestions.clear();
        // If a question comes, this answer drops the typing and lets the window close, so the disk
        // keeps what the save wrote.
        dialogs->unsavedAnswer = DocumentDialogs::UnsavedChangesAnswer::DontSave;

        // Holding on to this completion without calling it keeps the file busy, so the save behind
        // it has to wait.
        ReconciledDocument::Completion checkDone;
        switch (c.before) {
        case Before::OneSave:
            edit(window, "First");
            press(window, QKeySequence::Save);
            break;
        case Before::TwoSaves:
            edit(window, "First");
            press(window, QKeySequence::Save);
            ASSERT_TRUE(window->isSaving());
            edit(window, "Second");
            press(window, QKeySequence::Save);
            break;
        case Before::SaveDuringACheck:
            window->documentFile()->performFileAccess(
                [&checkDone](ReconciledDocument::Completion done) { checkDone = std::move(done); });
            // The access has to be granted within the call itself; otherwise there would be
            // nothing to hold the save back with.
            ASSERT_TRUE(checkDone);
            edit(window, "Second");
            press(window, QKeySequence::Save);
            break;
        }
        ASSERT_TRUE(window->isSaving());
        if (c.typeBeforeClosing)
            edit(window, "Later");
        if (c.ending == Ending::Close)
            press(window, QKeySequence::Close);
        else
            choose(window, "Quit");
        // Set only in the cases with a check, where the window must be seen waiting before the
        // check is allowed to end.
        if (checkDone) {
            // Quit comes through the event loop; the save cannot start until the check ends.
            QTest::qWait(0);
            EXPECT_TRUE(dialogs->unsavedQuestions.isEmpty()) << "nothing is asked while a save waits";
            EXPECT_TRUE(guard) << "the window stays while its save waits";
            checkDone();
        }

        // From here on the window is gone and only the guard, the dialogs and the disk are looked
        // at.
        ASSERT_TRUE(QTest::qWaitFor([&] { return guard.isNull(); }, 20000));
        EXPECT_EQ(readPackage(path).title, c.titleOnDisk);
        EXPECT_EQ(dialogs->unsavedQuestions, c.asks ? QStringList{"Site"} : QStringList{})
            << "asked only about what no save writes, once every save has ended";
        EXPECT_EQ(other.isNull(), c.ending == Ending::Quit);
        // Still open after a Close; it is closed here so that the next case starts without it.
        if (other)
            EXPECT_TRUE(closeAndWait(other));
        EXPECT_TRUE(dialogs->failures.isEmpty());
    }
}
