/*
 * Checks in which folder each real file panel starts. One parameterised test takes every panel
 * case through the same steps: an untitled window, a window with a file path, a remembered folder,
 * and that folder deleted. At each step a timer reads the folder of the open panel and cancels it,
 * and the result is compared with the folder expected. The fixture removes the remembered folders
 * from the settings around each case, so that no case starts with another's choice.
 */
#include "WidgetTestSupport.h"

#include "desktop/PanelFolders.h"
#include "sheets/StandardEditorDialogs.h"
#include "shell/StandardDocumentDialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

namespace tovalen {
namespace {

using Panel = PanelFolders::Panel;

// Opens a real panel over `window`, notes the folder it shows and cancels it.
QString folderShownBy(const std::function<void()>& open)
{
    QString shown;
    QTimer poll;
    // The panel's event loop runs inside `open`, so the timer has to be running before that call.
    // Ticks that find no modal file dialog do nothing; if none ever shows, the result stays empty
    // and matches no existing folder.
    QObject::connect(&poll, &QTimer::timeout, [&shown] {
        auto* panel = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!panel)
            return;
        // Both sides of each comparison are canonical, so a temporary or home folder reached
        // through a symbolic link still compares equal.
        shown = QDir(panel->directory().absolutePath()).canonicalPath();
        panel->reject();
    });
    poll.start(10);
    open();
    return shown;
}

struct PanelCase
{
    // Becomes the last part of the test's name, so it must be unique among the cases and hold only
    // ASCII letters, digits or underscores.
    const char* name;
    Panel panel;
    QStandardPaths::StandardLocation usual;
    std::function<void(QWidget* window)> open;
};

class FilePanelsStart : public ::testing::TestWithParam<PanelCase>
{
protected:
    FilePanelsStart() { QSettings().remove(QStringLiteral("Tovalen.panels")); }
    ~FilePanelsStart() override { QSettings().remove(QStringLiteral("Tovalen.panels")); }

    static QString canonical(const QString& path) { return QDir(path).canonicalPath(); }
    test::QtWarningGuard warnings;
};

TEST_P(FilePanelsStart, InTheLastFolderElseTheDocumentsFolderElseTheUsualOne)
{
    const PanelCase& c = GetParam();
    const QString usual = QStandardPaths::writableLocation(c.usual);
    // The canonical path of a folder that does not exist is empty, so the usual folder must be
    // there before it is compared.
    ASSERT_TRUE(QDir().mkpath(usual));
    QWidget window;
    window.show();
    EXPECT_EQ(folderShownBy([&] { c.open(&window); }), canonical(usual)) << "an untitled document";

    QTemporaryDir documentFolder;
    window.setWindowFilePath(documentFolder.filePath(QStringLiteral("Bakery.tovalen")));
    EXPECT_EQ(folderShownBy([&] { c.open(&window); }), canonical(documentFolder.path()));

    QTemporaryDir used;
    ASSERT_TRUE(QDir(used.path()).mkdir(QStringLiteral("chosen")));
    const QString chosen = used.filePath(QStringLiteral("chosen"));
    // The export panel is given the folder itself, the others a file in it. `site.png` is never
    // created: only its folder counts.
    PanelFolders::remember(c.panel, c.panel == Panel::Export ? chosen : chosen + QStringLiteral("/site.png"));
    EXPECT_EQ(folderShownBy([&] { c.open(&window); }), canonical(chosen)) << "the folder last used";
    for (Panel other : {Panel::Open, Panel::Save, Panel::Export, Panel::Import}) {
        if (other != c.panel) {
            EXPECT_NE(canonical(PanelFolders::startFolder(other, &window)), canonical(chosen))
                << "each panel remembers its own folder";
        }
    }

    // A remembered folder that is gone no longer counts.
    ASSERT_TRUE(QDir(chosen).removeRecursively());
    // The window still has its file path, so the start falls back to the document's folder and not
    // to the usual one.
    EXPECT_EQ(folderShownBy([&] { c.open(&window); }), canonical(documentFolder.path()));
}

// At namespace scope, so that the lambdas below can use them without a capture.
StandardDocumentDialogs documentDialogs;
StandardEditorDialogs editorDialogs;

INSTANTIATE_TEST_SUITE_P(
    Panels, FilePanelsStart,
    ::testing::Values(PanelCase{"Open", Panel::Open, QStandardPaths::DocumentsLocation,
                                [](QWidget* window) { documentDialogs.chooseDocumentToOpen(window); }},
                      PanelCase{"SaveAs", Panel::Save, QStandardPaths::DocumentsLocation,
                                [](QWidget* window) {
                                    documentDialogs.chooseSaveLocation(window, QStringLiteral("Site"));
                                }},
                      PanelCase{"Export", Panel::Export, QStandardPaths::DocumentsLocation,
                                [](QWidget* window) { editorDialogs.chooseExportFolder(window); }},
                      PanelCase{"ImportImages", Panel::Import, QStandardPaths::PicturesLocation,
                                [](QWidget* window) { editorDialogs.chooseImageFiles(window); }},
                      PanelCase{"ImportOneImage", Panel::Import, QStandardPaths::PicturesLocation,
                                [](QWidget* window) { editorDialogs.chooseImageFile(window); }}),
    [](const ::testing::TestParamInfo<PanelCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace tovalen
