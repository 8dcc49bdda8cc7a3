/*
 * Drives a DocumentSaveReconciler by hand against a real package on disk and a fake of the
 * framework's document. A fired timer tick starts a check, the check asks the fake for file
 * access, and the outcome shows in the fake's modification date, the reconciler's baseline and the
 * recorded events. The date may move only when the disk still holds the contents the document read
 * or saved. The tests count ticks, checks and accesses instead of sleeping, so a result is looked
 * at only after the work behind it has ended.
 */
#include "ShellTestSupport.h"

#include "document/DiskItemStatus.h"
#include "document/DocumentSaveReconciler.h"
#include "document/WebsiteArchive.h"

#include <QDir>
#include <QMutex>
#include <QSaveFile>
#include <gtest/gtest.h>

using namespace tovalen;
using namespace tovalen::test;

namespace {

// The framework's side as the reconciler sees it. File access is granted at once,
// or held back for the test to grant later.
class FakeDocument : public ReconciledDocument
{
public:
    // With access granted, the work runs at once on the calling thread and gets a completion
    // callback that does nothing. The lock is not held during that call, because the work may come
    // back through the date and location accessors, which take the same non-recursive mutex.
    void performFileAccess(FileAccess work) override
    {
        ++accesses;
        if (holdAccess) {
            const QMutexLocker locker(&m_lock);
            held.append(std::move(work));
            return;
        }
        work([] {});
    }
    bool hasUnsavedChanges() const override { return unsaved; }
    std::optional<QString> fileLocation() const override
    {
        const QMutexLocker locker(&m_lock);
        return m_location;
    }
    void setFileLocation(QString location)
    {
        const QMutexLocker locker(&m_lock);
        m_location = std::move(location);
    }
    std::optional<QDateTime> fileModificationDate() const override
    {
        const QMutexLocker locker(&m_lock);
        return m_date;
    }
    void setFileModificationDate(std::optional<QDateTime> date) override
    {
        const QMutexLocker locker(&m_lock);
        m_date = std::move(date);
    }
    // Empties the list under the lock, so held work is handed out once and the caller runs it
    // without holding the mutex.
    QList<FileAccess> takeHeld()
    {
        const QMutexLocker locker(&m_lock);
        return std::exchange(held, {});
    }

    std::atomic_int accesses{0};
    std::atomic_bool holdAccess{false};
    // Neither atomic nor guarded by the lock, so set it between ticks, when no check is running.
    bool unsaved = false;

private:
    // Guards the location, the date and the held work. It is mutable so that the const getters can
    // lock it.
    mutable QMutex m_lock;
    std::optional<QString> m_location;
    std::optional<QDateTime> m_date;
    QList<FileAccess> held;
};

const QDateTime openedDate = QDateTime(QDate(2024, 3, 1), QTime(10, 0), Qt::UTC);

// A package on disk opened by a document whose reconciler records every event and
// is driven by a hand-fired timer.
class ReconcilerTest : public ::testing::Test
{
protected:
    // The package gets a fixed date before the tree is read, so disk, tree and fake document all
    // start at openedDate. The fake needs its location and date before attach(), which takes its
    // baseline from them.
    void SetUp() override
    {
        path = folder.filePath("Site.tovalen");
        writePackage(sampleSite(), path);
        ASSERT_TRUE(setModificationDate(path, openedDate));
        tree = WebsiteArchive::readTree(path);
        document = SiteDocument::read(
            *tree, std::make_unique<DocumentSaveReconciler>(
                       std::make_shared<SaveDiagnosticHistory>([] { return true; }), manualTimers(timer)));
        file->setFileLocation(path);
        file->setFileModificationDate(tree->modificationDate());
        reconciler().attach(file);
    }

    DocumentSaveReconciler& reconciler() { return document->saveReconciler(); }

    // Fires the timer once and waits until that tick, and any check it began, is over.
    void tick(bool waitForCheck = true)
    {
        // The count is read before the tick is fired, or a tick handled quickly would be missed
        // and the wait would run out. Pass false for waitForCheck while file access is held back,
        // since such a check cannot finish until the test runs the held work.
        const int handled = reconciler().handledTicks();
        timer->tick();
        ASSERT_TRUE(QTest::qWaitFor([&] { return reconciler().handledTicks() > handled; }));
        if (waitForCheck) {
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return reconciler().finishedChecks() == reconciler().startedChecks(); }));
        }
    }

    // What a save through the framework does: prepare, write, remember the disk's date.
    void save(const QString& title)
    {
        document->edit(withTitle(document->site(), title));
        // The returned tree replaces the old one, so a second save builds on the first, as it
        // would in an open document.
        tree = document->fileWrapper(document->snapshot(), tree);
        tree->write(path);
        file->setFileModificationDate(DiskItemStatus::of(path).modificationDate());
    }

    // Leaves out the events that opening and saving record by themselves, so what remains comes
    // from the checks.
    QStringList notes() const
    {
        QStringList events;
        for (const SaveDiagnosticHistory::Event& event : document->saveDiagnostics().entries())
            events.append(event.value("event"));
        events.removeAll("Opened document");
        events.removeAll("Framework wrapper before save");
        events.removeAll("Prepared save (not confirmation of disk write)");
        return events;
    }

    QTemporaryDir folder;
    QString path;
    FileNodePtr tree;
    std::shared_ptr<TimerControl> timer = std::make_shared<TimerControl>();
    std::unique_ptr<SiteDocument> document;
    std::shared_ptr<FakeDocument> file = std::make_shared<FakeDocument>();
};

const QString verified = QStringLiteral("Verified saved contents; reconciled metadata date");

} // namespace

// A tick with nothing changed still starts a check, so two ticks count two checks, but neither the
// date nor the notes change.
TEST_F(ReconcilerTest, AttachTakesTheFrameworkDateAndQuietTicksChangeNothing)
{
    EXPECT_EQ(reconciler().baseline().frameworkDate(), openedDate);
    EXPECT_EQ(timer->started, 1);
    reconciler().attach(file);
    EXPECT_EQ(timer->started, 1) << "attaching the same document again does nothing";

    tick();
    tick();
    EXPECT_EQ(file->fileModificationDate(), openedDate);
    EXPECT_EQ(reconciler().startedChecks(), 2);
    EXPECT_TRUE(notes().isEmpty());
}

// The first round saves while further edits are pending: nothing is noted and the baseline stays
// at openedDate. The second saves with none pending, and the baseline takes both the disk's date
// and its fingerprint.
TEST_F(ReconcilerTest, CleanSaveIsVerifiedAndNotedOnlyWithoutNewChanges)
{
    for (const bool unsavedChanges : {true, false}) {
        save(unsavedChanges ? "First" : "Second");
        const QDateTime diskDate = DiskItemStatus::of(path).modificationDate();
        // The save must have moved the disk's date, or the baseline checks below could not tell
        // the old date from the new one.
        ASSERT_NE(diskDate, openedDate);
        file->unsaved = unsavedChanges;
        tick();
        if (unsavedChanges) {
            EXPECT_TRUE(notes().isEmpty());
            EXPECT_EQ(reconciler().baseline().frameworkDate(), openedDate);
        } else {
            EXPECT_EQ(notes(), QStringList{verified});
            EXPECT_EQ(reconciler().baseline().frameworkDate(), diskDate);
            EXPECT_EQ(file->fileModificationDate(), diskDate);
            EXPECT_EQ(reconciler().baseline().confirmed(), DocumentContentFingerprint::ofDisk(path));
        }
    }
    tick();
    EXPECT_EQ(notes(), QStringList{verified}) << "in step again: nothing more to verify";
}

TEST_F(ReconcilerTest, OutsideWriteLeavesTheDateAlone)
{
    const struct
    {
        const char* name;
        std::function<void(const QString& package)> change;
        bool accepted;
    } cases[] = {
        {"rewritten JSON",
         [](const QString& package) {
             QSaveFile json(package + "/website.json");
             json.open(QIODevice::WriteOnly);
             json.write("{}");
             json.commit();
         },
         false},
        {"added hidden file",
         [](const QString& package) {
             QFile extra(package + "/.hidden");
             extra.open(QIODevice::WriteOnly);
         },
         false},
        {"only the date moved", [](const QString&) {}, true},
    };
    // Running SetUp again gives each case a newly opened document with empty notes. The date is
    // set after the change, so in all cases the disk reads 11:00 against the recorded 10:00 and
    // only the contents decide: same contents take the new date, different contents leave the old
    // one.
    for (const auto& c : cases) {
        SetUp();
        c.change(path);
        const QDateTime outsideDate = openedDate.addSecs(3600);
        ASSERT_TRUE(setModificationDate(path, outsideDate));
        tick();
        EXPECT_EQ(file->fileModificationDate(), c.accepted ? outsideDate : openedDate) << c.name;
        EXPECT_EQ(notes(), c.accepted ? QStringList{verified} : QStringList{}) << c.name;
        reconciler().stop();
    }
}

TEST_F(ReconcilerTest, DeletedPackageIsNotedOnceNotEverySecond)
{
    ASSERT_TRUE(QDir(path).removeRecursively());
    for (int i = 0; i < 4; ++i)
        tick();
    // Four failing ticks leave one note, so a package that stays away does not fill the history.
    EXPECT_EQ(notes(), QStringList{"Save-date check left unchanged: Tovalen.File 260"});
    EXPECT_EQ(file->fileModificationDate(), openedDate);

    // Back again: a new failure after a success is noted again.
    writePackage(document->site(), path);
    ASSERT_TRUE(setModificationDate(path, openedDate));
    tick();
    ASSERT_TRUE(QDir(path).removeRecursively());
    tick();
    EXPECT_EQ(notes().count("Save-date check left unchanged: Tovalen.File 260"), 1)
        << "no success in between: still one note";
}

TEST_F(ReconcilerTest, NoCheckTouchesTheDocumentAfterStop)
{
    tick();
    const int accesses = file->accesses;
    const int started = reconciler().startedChecks();
    reconciler().stop();
    EXPECT_FALSE(timer->running) << "the timer is cancelled";

    // Gives a check something to find: the contents and the date have both moved on, so silence
    // below comes from stop() and not from a lack of changes.
    save("After close");
    timer->tick(); // a tick already on its way
    // This helper returns only after the handled count has risen, so ticks are still counted after
    // stop() although they start no check.
    tick();
    EXPECT_EQ(file->accesses, accesses);
    EXPECT_EQ(reconciler().startedChecks(), started);
    EXPECT_TRUE(notes().isEmpty());
}

TEST_F(ReconcilerTest, ChecksRunOneAtATimeAndAnAbandonedCheckDoesNotBlockTheNextDocument)
{
    file->holdAccess = true;
    tick(false); // the check waits for the file access
    const int accesses = file->accesses;
    timer->tick();
    ASSERT_TRUE(QTest::qWaitFor([&] { return reconciler().handledTicks() == 2; }));
    EXPECT_EQ(file->accesses, accesses) << "a tick during a check does nothing";
    EXPECT_EQ(reconciler().startedChecks(), 1);

    // The window's document goes away and another takes its place before the
    // held check gets its turn.
    QList<ReconciledDocument::FileAccess> held = file->takeHeld();
    // One entry shows that the second tick did not queue an access behind the first.
    ASSERT_EQ(held.size(), 1);
    file.reset();
    auto next = std::make_shared<FakeDocument>();
    next->setFileLocation(path);
    next->setFileModificationDate(openedDate);
    reconciler().attach(next);
    EXPECT_EQ(timer->started, 2) << "another document restarts the timer";
    int completed = 0;
    // Runs the old check's work after the switch. It has to call its completion even though its
    // document was replaced, because whoever granted the access waits for that call.
    held.first()([&] { ++completed; });
    EXPECT_EQ(completed, 1) << "the abandoned check still releases the file access";

    const int nextAccesses = next->accesses;
    tick();
    // The abandoned check must not count as still running, or this tick would be skipped like the
    // one sent during the check.
    EXPECT_EQ(next->accesses, nextAccesses + 1) << "the new document is checked";
}
