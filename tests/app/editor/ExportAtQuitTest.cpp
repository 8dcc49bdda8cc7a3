/*
 * Checks that quitting during an export leaves no partly written folder behind. A process cannot
 * quit and then inspect the result, so the test starts its own executable again as a child, which
 * runs one normally disabled test and leaves mid-export. The folder path travels in an environment
 * variable, and the parent judges the child's exit, its output and the disk.
 */
#include "WidgetTestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <thread>

namespace tovalen {
namespace {

const char* const quitFolderVariable = "TOVALEN_EXPORT_AT_QUIT_FOLDER";

// Run only as the child of the test below: starts a slow export, waits until its
// folder exists and then leaves, as a quitting application does.
TEST(ExportAtQuitChild, DISABLED_QuitsWhileExporting)
{
    const QString folder = qEnvironmentVariable(quitFolderVariable);
    // Without the variable there is no target folder, so a run by hand stops here.
    ASSERT_FALSE(folder.isEmpty());
    // Runs the real export but sleeps 100 ms after each progress report, so that it is still busy
    // when the child quits.
    const WebsiteExportController::Run slowExport = [](const Website& site, const QString& target,
                                                       const ImageExportOptions& options,
                                                       const HTMLRenderer::ExportProgress& progress) {
        return HTMLRenderer::exportSite(site, target, options,
                                        [progress](double fraction, const QString& text) {
                                            progress(fraction, text);
                                            std::this_thread::sleep_for(std::chrono::milliseconds(100));
                                        });
    };
    Website site;
    for (int i = 0; i < 20; ++i)
        site.pages.append(Page(QStringLiteral("Page %1").arg(i)));
    auto* window = new test::EditorWindowHarness(site, {slowExport, {}});
    window->view->exporter().start(window->site(), folder, ImageExportOptions(false));
    ASSERT_TRUE(QTest::qWaitFor([&folder] { return QDir(folder).exists(); }, 10000));
    // The windows go, then the application object; the process ends after that.
    delete window;
}

TEST(ExportAtQuit, QuittingMidExportLeavesNoUnfinishedFolder)
{
    QTemporaryDir parent;
    const QString folder = parent.filePath(QStringLiteral("Out"));
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(quitFolderVariable), folder);
    // Files the child puts under its home directory land in the temporary folder and go away with
    // it.
    environment.insert(QStringLiteral("HOME"), parent.path());
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_also_run_disabled_tests"),
                 QStringLiteral("--gtest_filter=ExportAtQuitChild.DISABLED_QuitsWhileExporting")});
    ASSERT_TRUE(child.waitForFinished(60000));
    const QByteArray output = child.readAll();
    // The child prints its test result before it has fully ended, so a crash during shutdown shows
    // here and not in that text.
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    // A filter that matches no test also exits with 0, so the output has to prove that the child's
    // test ran.
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
    EXPECT_FALSE(QDir(folder).exists());
}

} // namespace
} // namespace tovalen
