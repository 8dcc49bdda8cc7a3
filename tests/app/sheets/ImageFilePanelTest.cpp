/*
 * Fills a temporary folder with four pictures and a text file, opens the panel on it once for each
 * choice, and compares the names on screen with the expected ones. The dialog reads a folder in
 * the background, so the comparison is repeated until it holds or five seconds have passed. The
 * names come from the panel's own item views, which ties the test to Qt's widget dialog.
 */
#include "WidgetTestSupport.h"
#include "sheets/ImageFilePanel.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFile>
#include <QSortFilterProxyModel>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace tovalen {
namespace {

// The names the panel lists in its folder view.
QStringList listedNames(QFileDialog& panel)
{
    QStringList names;
    for (QAbstractItemView* view : panel.findChildren<QAbstractItemView*>()) {
        // QFileDialog keeps a list view and a detail view of the same folder and shows one at a
        // time, so hidden views are passed over.
        if (!view->isVisible() || !view->model())
            continue;
        QAbstractItemModel* model = view->model();
        const QModelIndex root = view->rootIndex();
        for (int row = 0; row < model->rowCount(root); ++row)
            names.append(model->index(row, 0, root).data().toString());
        if (!names.isEmpty())
            break;
    }
    // Sorting is case-sensitive and puts capitals first: D.JPG comes before a.png, the order the
    // expected list is written in.
    names.sort();
    return names;
}

// PNG and JPEG files show together under one filter, in the import panel (several
// at once) and in the panel that picks one picture.
TEST(ImageFilePanelTest, PngAndJpegFilesShowTogetherUnderOneFilter)
{
    const test::QtWarningGuard warnings;
    QTemporaryDir folder;
    for (const char* name : {"a.png", "b.jpg", "c.jpeg", "D.JPG", "notes.txt"}) {
        QFile file(folder.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    for (const auto choice : {ImageFilePanel::Choice::Several, ImageFilePanel::Choice::One}) {
        SCOPED_TRACE(int(choice));
        const std::unique_ptr<QFileDialog> panel = ImageFilePanel::make(nullptr, choice);
        EXPECT_EQ(panel->nameFilters(), QStringList{QStringLiteral("PNG and JPEG images (*.png *.jpg *.jpeg)")});
        EXPECT_EQ(panel->fileMode(), choice == ImageFilePanel::Choice::Several ? QFileDialog::ExistingFiles
                                                                                  : QFileDialog::ExistingFile);
        // Must come before show(): a native dialog would have no Qt item views for listedNames to
        // read.
        panel->setOption(QFileDialog::DontUseNativeDialog);
        panel->setDirectory(folder.path());
        panel->show();
        const QStringList expected{QStringLiteral("D.JPG"), QStringLiteral("a.png"), QStringLiteral("b.jpg"),
                                   QStringLiteral("c.jpeg")};
        EXPECT_TRUE(QTest::qWaitFor([&] { return listedNames(*panel) == expected; }, 5000))
            << listedNames(*panel).join(u' ').toStdString();
        panel->close();
    }
}

} // namespace
} // namespace tovalen
