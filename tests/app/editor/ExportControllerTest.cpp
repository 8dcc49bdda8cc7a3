/*
 * Follows website exports from the options dialog through the controller to the progress sheet and
 * the final message. An export runs on a pool thread while its reports and its end reach the
 * controller through the event loop, so the tests wait with qWaitFor, which keeps events running.
 * To act at a known moment they hold the worker at a chosen progress report with an ExportGate,
 * cancel or close the window, and then open the gate. The gate must outlive the export, because
 * the worker calls into it.
 */
#include "WidgetTestSupport.h"

#include "common/FileError.h"
#include "editor/WebsiteExportController.h"
#include "sheets/EditorSheetHost.h"
#include "sheets/ExportImageChoices.h"
#include "sheets/ExportOptionsDialog.h"
#include "sheets/ExportProgressSheet.h"
#include "window/EditorAlert.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>

namespace tovalen {
namespace {

using test::EditorHarness;

// Holds the export at a progress report until the test lets it go on.
class ExportGate
{
public:
    // Waits at the `nth` report (1-based), then passes the report on.
    HTMLRenderer::ExportProgress wrap(const HTMLRenderer::ExportProgress& report, int nth)
    {
        // The returned function keeps a pointer to this gate. Reports before and after the nth
        // pass straight through, and so does the nth if the gate is already open.
        return [this, report, nth](double fraction, const QString& text) {
            {
                std::unique_lock lock(m_mutex);
                // The count and the wait share one lock, so the test thread cannot miss the moment
                // the worker is held.
                if (++m_reports == nth) {
                    m_waiting = true;
                    m_changed.notify_all();
                    m_changed.wait(lock, [this] { return m_open; });
                }
            }
            // The lock is released by now, so the real report never runs while the gate's mutex is
            // held.
            report(fraction, text);
        };
    }
    // Called on the test thread. Gives false after ten seconds, for example when the export ends
    // with fewer than n reports.
    bool waitUntilHeld()
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(10), [this] { return m_waiting; });
    }
    // The gate stays open from here on, so one gate can hold an export once.
    void open()
    {
        std::lock_guard lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }

private:
    // Guards the three values below, which the worker and the test thread both use.
    std::mutex m_mutex;
    // Serves both directions, "held" and "opened"; each waiter checks its own flag, so a wake-up
    // meant for the other does no harm.
    std::condition_variable m_changed;
    int m_reports = 0;
    bool m_waiting = false;
    bool m_open = false;
};

// Runs the real export with its progress passed through the gate. The gate is captured by
// reference and has to live until the worker is done.
WebsiteExportController::Run realExportHeldAt(ExportGate& gate, int nth)
{
    return [&gate, nth](const Website& site, const QString& folder, const ImageExportOptions& options,
                        const HTMLRenderer::ExportProgress& progress) {
        return HTMLRenderer::exportSite(site, folder, options, gate.wrap(progress, nth));
    };
}

// Stored options and the list entries that should be preselected for them.
struct ExportIndexCase
{
    qint64 dimension;
    double quality;
    int sizeIndex;
    int qualityIndex;
};

class ExportDialogIndexes : public ::testing::TestWithParam<ExportIndexCase>
{};

TEST_P(ExportDialogIndexes, StartAtTheStoredOptions)
{
    const test::QtWarningGuard warnings;
    const ImageExportOptions stored(false, GetParam().dimension, GetParam().quality);
    EXPECT_EQ(ExportImageChoices::sizeIndex(stored), GetParam().sizeIndex);
    EXPECT_EQ(ExportImageChoices::qualityIndex(stored), GetParam().qualityIndex);
    ExportOptionsDialog dialog(stored);
    EXPECT_FALSE(dialog.optimizeBox()->isChecked());
    EXPECT_EQ(dialog.sizeBox()->currentIndex(), GetParam().sizeIndex);
    EXPECT_EQ(dialog.qualityBox()->currentIndex(), GetParam().qualityIndex);
    EXPECT_EQ(dialog.chooseFolderButton()->text(), "Choose Folder…");
}

INSTANTIATE_TEST_SUITE_P(Options, ExportDialogIndexes,
                         ::testing::Values(ExportIndexCase{1600, 0.9, 0, 0},
                                           ExportIndexCase{2400, 0.85, 1, 1},
                                           ExportIndexCase{3200, 0.65, 2, 2},
                                           ExportIndexCase{1000, 0.8, 1, 1},
                                           ExportIndexCase{2400, 0.9000001, 1, 1}));

TEST(ExportDialogChoices, MapToTheStoredValues)
{
    EXPECT_EQ(ExportImageChoices::sizeItems(), QStringList({"1600 px", "2400 px", "3200 px"}));
    EXPECT_EQ(ExportImageChoices::qualityItems(),
              QStringList({"High (90%)", "Balanced (80%)", "Smaller files (65%)"}));
    EXPECT_EQ(ExportImageChoices::options(true, 0, 2), ImageExportOptions(true, 1600, 0.65));
    EXPECT_EQ(ExportImageChoices::options(false, 2, 1), ImageExportOptions(false, 3200, 0.8));
    ExportOptionsDialog dialog(ImageExportOptions(true, 2400, 0.85));
    // The stored 0.85 has no entry of its own and shows as the middle one. Picking the first entry
    // changes the quality to 0.9, and the untouched size box still gives 2400.
    dialog.qualityBox()->setCurrentIndex(0);
    EXPECT_EQ(dialog.chosenOptions(), ImageExportOptions(true, 2400, 0.9));
}

TEST(ExportControllerTest, CancelShowsAtOnceAndALaterReportKeepsIt)
{
    const test::QtWarningGuard warnings;
    ExportGate gate;
    QTemporaryDir parent;
    QStringList revealed;
    WebsiteExportController controller(
        [&revealed](const QString& path) {
            revealed.append(path);
            return true;
        },
                                       realExportHeldAt(gate, 2));
    const QString folder = parent.filePath(QStringLiteral("Out"));
    controller.start(Website(), folder, ImageExportOptions(false));
    EXPECT_TRUE(controller.isRunning());
    // Set by start itself: no events have run yet, so no report from the worker can have arrived.
    EXPECT_EQ(controller.status(), "Preparing website…");
    // At the second report the export has already made its folder, so there is something to clean
    // up.
    ASSERT_TRUE(gate.waitUntilHeld());
    ASSERT_TRUE(QDir(folder).exists());

    controller.cancel();
    // Canceling is a request. The worker is still held, so the controller shows the new status but
    // goes on running until the export notices.
    EXPECT_TRUE(controller.isCanceling());
    EXPECT_EQ(controller.status(), "Canceling after the current image…");
    // Still running, so this start must change nothing: no second folder and no new status.
    controller.start(Website(), parent.filePath(QStringLiteral("Other")), ImageExportOptions(false));
    gate.open();
    ASSERT_TRUE(QTest::qWaitFor([&controller] { return !controller.isRunning(); }, 10000));
    // The held report was passed on after the cancel and must not replace the canceling text.
    EXPECT_EQ(controller.status(), "Canceling after the current image…");
    EXPECT_EQ(controller.message(), "Export canceled. The unfinished export folder was removed.");
    EXPECT_FALSE(QDir(folder).exists());
    EXPECT_FALSE(QDir(parent.filePath(QStringLiteral("Other"))).exists()) << "a second start was ignored";
    EXPECT_TRUE(revealed.isEmpty());
    // With no export running, a further cancel leaves the message as it was.
    controller.cancel();
    EXPECT_EQ(controller.message(), "Export canceled. The unfinished export folder was removed.");
}

TEST(ExportControllerTest, AnExistingFolderFailsWithTheFileExistsText)
{
    const test::QtWarningGuard warnings;
    QTemporaryDir parent;
    QStringList revealed;
    WebsiteExportController controller([&revealed](const QString& path) {
        revealed.append(path);
        return true;
    });
    // The temporary folder already exists, which is what makes this export fail.
    controller.start(Website(), parent.path(), ImageExportOptions(false));
    ASSERT_TRUE(QTest::qWaitFor([&controller] { return !controller.isRunning(); }, 10000));
    QString expected;
    try {
        // Running the same export directly gives the expected text, so the test does not depend on
        // its wording. If nothing were thrown, the text would stay empty and the assertion below
        // would fail.
        HTMLRenderer::exportSite(Website(), parent.path());
    } catch (const Error& error) {
        expected = error.text();
    }
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(controller.message(), QStringLiteral("Export failed: ") + expected);
    EXPECT_TRUE(revealed.isEmpty());
    // Cleaning up after a failure must not remove a folder that was there before the export.
    EXPECT_TRUE(QDir(parent.path()).exists());
}

TEST(ExportControllerTest, ProgressReachesTheSheetWhichSurvivesEscAndItsCloseButton)
{
    const test::QtWarningGuard warnings;
    ExportGate gate;
    // Holding at the third report lets two earlier ones through, enough to move the bar off zero
    // before the sheet is examined.
    EditorHarness harness(Website(), {realExportHeldAt(gate, 3), {}});
    EditorContent content(*harness.view, [](EditorView& editor) -> CanvasColumn* {
        return new test::StubCanvasColumn(editor);
    });
    content.show();
    QTemporaryDir parent;
    harness.view->exporter().start(harness.site(), parent.filePath(QStringLiteral("Out")),
                                   ImageExportOptions(false));
    ASSERT_EQ(content.sheets()->openSheets().size(), 1);
    // The sheet is deleted when the export ends; the QPointer then turns null, which the last wait
    // relies on.
    QPointer<ExportProgressSheet> sheet =
        qobject_cast<ExportProgressSheet*>(content.sheets()->openSheets().first());
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->percentLabel()->text(), "0%");
    EXPECT_EQ(sheet->statusLabel()->text(), "Preparing website…");
    ASSERT_TRUE(gate.waitUntilHeld());
    // The worker is held, but its earlier reports still need the event loop to reach the sheet.
    ASSERT_TRUE(QTest::qWaitFor([&sheet] { return sheet->progressBar()->value() > 0; }, 5000));
    EXPECT_NE(sheet->statusLabel()->text(), "Preparing website…");

    QTest::keyClick(sheet, Qt::Key_Escape);
    QCloseEvent close;
    // sendEvent delivers the event at once, so its flag can be read on the next line. A close
    // event starts out accepted, so the sheet has to refuse it.
    QApplication::sendEvent(sheet, &close);
    EXPECT_FALSE(close.isAccepted());
    EXPECT_TRUE(sheet->isVisible());

    sheet->cancelButton()->click();
    EXPECT_EQ(sheet->cancelButton()->text(), "Canceling…");
    EXPECT_FALSE(sheet->cancelButton()->isEnabled());
    gate.open();
    ASSERT_TRUE(QTest::qWaitFor([&sheet] { return sheet.isNull(); }, 10000));
    EXPECT_EQ(harness.state().message(), "Export canceled. The unfinished export folder was removed.");
}

TEST(ExportControllerTest, ARealExportRevealsTheFolderAndItsMessageReachesTheAlert)
{
    const test::QtWarningGuard warnings;
    test::EditorWindowHarness harness(Website(), {});
    QTemporaryDir parent;
    // These answers stand in for the user, so exportSite goes through both dialogs without waiting
    // for input.
    harness.dialogs.exportOptionsAnswer = ImageExportOptions(false);
    harness.dialogs.exportFolderAnswer = parent.path();
    harness.view->contentShown();
    harness.view->exportSite();
    ASSERT_TRUE(QTest::qWaitFor([&harness] { return !harness.view->exporter().isRunning(); }, 10000));
    ASSERT_EQ(harness.dialogs.revealed.size(), 1);
    // The chosen folder already exists and the export needs a new one, so the actual path is taken
    // from what was revealed.
    const QString folder = harness.dialogs.revealed.first();
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/index.html")));
    // A new Website has one page and no images, hence the singular "page" and the zero counts.
    EXPECT_EQ(
        harness.state().message(),
        QStringLiteral("Exported 1 page to ") + folder +
            QStringLiteral(".\n\nPage images: 0 bytes. Optimized 0 of 0 images, saving 0 bytes. Originals "
                           "in your project are unchanged."));
    ASSERT_TRUE(harness.content->alert()->box());
    EXPECT_EQ(harness.content->alert()->box()->text(), *harness.state().message());
}

TEST(ExportControllerTest, AFolderTheFileManagerCouldNotShowIsSaidAfterTheResult)
{
    const test::QtWarningGuard warnings;
    test::EditorWindowHarness harness(Website(), {});
    QTemporaryDir parent;
    harness.dialogs.exportOptionsAnswer = ImageExportOptions(false);
    harness.dialogs.exportFolderAnswer = parent.path();
    // The export itself succeeds and the folder is still handed over; just the opening fails, so
    // the note follows the normal result.
    harness.dialogs.revealOpens = false;
    harness.view->contentShown();
    harness.view->exportSite();
    ASSERT_TRUE(QTest::qWaitFor([&harness] { return !harness.view->exporter().isRunning(); }, 10000));
    ASSERT_EQ(harness.dialogs.revealed.size(), 1);
    ASSERT_TRUE(harness.state().message().has_value());
    EXPECT_TRUE(harness.state().message()->startsWith("Exported 1 page to " + harness.dialogs.revealed.first()));
    EXPECT_TRUE(
        harness.state().message()->endsWith("\nThe exported folder could not be opened in the file manager."));
}

TEST(ExportControllerTest, SavedBytesAreNeverNegativeAndCountsAreDecimal)
{
    Website site;
    site.pages.append(Page(QStringLiteral("Two")));
    ImageExportReport report;
    // The exported images are larger than the originals: 1000 - 2400000 is negative, and the
    // message shows a saving of 0 bytes. Sizes use decimal units, so 2400000 bytes read as 2.4 MB.
    report.originalBytes = 1000;
    report.exportedBytes = 2400000;
    report.imageCount = 12;
    report.optimizedCount = 10;
    EXPECT_EQ(
        WebsiteExportController::successMessage(site, QStringLiteral("/tmp/Out"), report),
        "Exported 2 pages to /tmp/Out.\n\nPage images: 2.4 MB. Optimized 10 of 12 images, saving 0 bytes. "
        "Originals in your project are unchanged.");
}

TEST(ExportControllerTest, AWindowClosedMidExportLeavesNoUnfinishedFolder)
{
    const test::QtWarningGuard warnings;
    ExportGate gate;
    QTemporaryDir parent;
    const QString folder = parent.filePath(QStringLiteral("Out"));
    {
        // The window is destroyed at the end of this block while the worker is still held. Closing
        // must not wait for the export, since the gate opens afterwards and the two would block
        // each other.
        test::EditorWindowHarness harness(Website(), {realExportHeldAt(gate, 2), {}});
        harness.view->exporter().start(harness.site(), folder, ImageExportOptions(false));
        ASSERT_TRUE(gate.waitUntilHeld());
        ASSERT_TRUE(QDir(folder).exists());
    }
    gate.open();
    // Waits for the worker to finish its cleanup before the folder is checked, and before the gate
    // it uses goes out of scope.
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_FALSE(QDir(folder).exists());
    // The finished worker's post finds no controller and does nothing.
    QCoreApplication::processEvents();
}

} // namespace
} // namespace tovalen
