// An export through the real window: its options are stored with the website only when
// they change what the website gives, so that exporting alone leaves nothing to save.
#include "ShellTestSupport.h"
#include "WidgetTestSupport.h"
#include "editor/EditorView.h"
#include "shell/DocumentController.h"
#include "shell/StandardDocumentDialogs.h"
#include "sheets/ExportOptionsDialog.h"
#include "window/DocumentWindow.h"
#include "window/EditorToolbar.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

#include <optional>

namespace tovalen::test {
namespace {

struct ExportCase
{
    const char* name;
    std::optional<ImageExportOptions> stored;
    // The size picked in the options dialog; none keeps what it shows.
    std::optional<int> sizeIndex;
    bool changesTheDocument;
    std::optional<ImageExportOptions> storedAfter;
};

void PrintTo(const ExportCase& exportCase, std::ostream* out)
{
    *out << exportCase.name;
}

class ExportLeavesTheDocument : public ::testing::TestWithParam<ExportCase>
{};

TEST_P(ExportLeavesTheDocument, UnchangedUnlessOtherOptionsAreChosen)
{
    const ExportCase& c = GetParam();
    const QtWarningGuard warnings;
    QTemporaryDir folder;
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("out")));
    Website site = sampleSite();
    site.imageExportOptions = c.stored;
    const QString path = folder.filePath(QStringLiteral("Site.tovalen"));
    writePackage(site, path);
    DocumentController controller(std::make_unique<StandardDocumentDialogs>(), idleTimers());
    QPointer<DocumentWindow> window = controller.openDocument(path);
    ASSERT_TRUE(window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    ASSERT_FALSE(window->isWindowModified());

    // The options dialog and the folder panel, answered as they come up.
    int answered = 0;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        if (auto* options = qobject_cast<ExportOptionsDialog*>(dialog); options && answered == 0) {
            ++answered;
            if (c.sizeIndex)
                options->sizeBox()->setCurrentIndex(*c.sizeIndex);
            QTest::mouseClick(options->chooseFolderButton(), Qt::LeftButton);
        } else if (auto* panel = qobject_cast<QFileDialog*>(dialog); panel && answered == 1) {
            ++answered;
            // The panel starts where an earlier export went, which may be gone.
            panel->setDirectory(folder.path());
            panel->selectFile(folder.filePath(QStringLiteral("out")));
            static_cast<QDialog*>(panel)->accept();
        }
    });
    poll.start();
    window->findChild<EditorToolbar*>()->exportAction()->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return answered == 2; }, 10000));
    poll.stop();
    // The export starts once the panel has closed (its folder made at once), and ends.
    EditorView& view = window->editorView();
    // The panel may give the folder it shows or the one chosen in it.
    const auto exported = [&] {
        for (const QString& where : {folder.path(), folder.filePath(QStringLiteral("out"))})
            if (!QDir(where).entryList({QStringLiteral("Quenbry-Studio-Export-*")}, QDir::Dirs).isEmpty())
                return true;
        return false;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return exported() && !view.exporter().isRunning(); }, 20000));

    EXPECT_EQ(window->isWindowModified(), c.changesTheDocument);
    EXPECT_EQ(window->windowHandle()->title().endsWith(u'*'), c.changesTheDocument)
        << window->windowHandle()->title().toStdString();
    EXPECT_EQ(view.site().imageExportOptions, c.storedAfter);

    // Closed without saving: the question, if any, is answered "Don’t Save".
    QObject::connect(&poll, &QTimer::timeout, [] {
        if (QWidget* question = QApplication::activeModalWidget()) {
            for (QPushButton* button : question->findChildren<QPushButton*>())
                if (button->isVisible() && button->text().remove(u'&') == QStringLiteral("Don\u2019t Save"))
                    return button->click();
        }
    });
    poll.start();
    window->close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.isNull(); }, 5000));
    poll.stop();
}

const ExportCase exportCases[] = {
    {"NoneStoredDefaultsKept", std::nullopt, std::nullopt, false, std::nullopt},
    {"StoredOptionsKept", ImageExportOptions(true, 1600, 0.65), std::nullopt, false,
     ImageExportOptions(true, 1600, 0.65)},
    {"OtherSizeChosen", std::nullopt, 2, true, ImageExportOptions(true, 3200, 0.8)},
};

INSTANTIATE_TEST_SUITE_P(Cases, ExportLeavesTheDocument, ::testing::ValuesIn(exportCases),
                         [](const ::testing::TestParamInfo<ExportCase>& info) { return info.param.name; });

} // namespace
} // namespace tovalen::test
