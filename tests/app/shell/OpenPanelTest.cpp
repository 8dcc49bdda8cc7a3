#include "WidgetTestSupport.h"

#include "desktop/PanelFolders.h"
#include "document/SetAsideItem.h"
#include "shell/StandardDocumentDialogs.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace tovalen {
namespace {

// The names the panel's list shows for the folder it is in.
QStringList listedNames(QFileDialog& panel)
{
    QStringList names;
    const auto* list = panel.findChild<QListView*>(QStringLiteral("listView"));
    if (!list || !list->model())
        return names;
    const QModelIndex root = list->rootIndex();
    for (int row = 0; row < list->model()->rowCount(root); ++row)
        names.append(list->model()->index(row, 0, root).data().toString());
    return names;
}

void makeSetAsidePackage(const QString& document)
{
    const QString aside = SetAsideItem::pathFor(document);
    ASSERT_TRUE(QDir().mkpath(aside + QStringLiteral("/assets")));
    QFile json(aside + QStringLiteral("/website.json"));
    ASSERT_TRUE(json.open(QIODevice::WriteOnly));
}

class OpenPanel : public ::testing::Test
{
protected:
    OpenPanel() { QSettings().remove(QStringLiteral("Tovalen.panels")); }
    ~OpenPanel() override { QSettings().remove(QStringLiteral("Tovalen.panels")); }

    test::QtWarningGuard warnings;
};

// A save stopped dead on a file system that cannot swap two names left two documents
// set aside under hidden names: the panel lists each under its own name, in the folder
// it starts in and in one the user steps into, and opens it when its name is typed.
TEST_F(OpenPanel, ListsADocumentThatAnInterruptedSaveLeftSetAside)
{
    QTemporaryDir folder;
    const QDir start(folder.path());
    ASSERT_TRUE(start.mkdir(QStringLiteral("Inner")));
    makeSetAsidePackage(start.filePath(QStringLiteral("Old Site.tovalen")));
    makeSetAsidePackage(start.filePath(QStringLiteral("Inner/Inner Site.tovalen")));
    PanelFolders::remember(PanelFolders::Panel::Open, start.filePath(QStringLiteral("Earlier.tovalen")));

    QStringList shownAtStart;
    QStringList shownInside;
    const QDeadlineTimer deadline(30000);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* panel = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!panel)
            return;
        const QStringList listed = listedNames(*panel);
        auto* name = panel->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (deadline.hasExpired() || !name) {
            panel->reject();
        } else if (shownAtStart.isEmpty() && listed.contains(u"Old Site.tovalen")) {
            shownAtStart = listed;
            name->setText(QStringLiteral("Inner"));
            QTest::keyClick(name, Qt::Key_Return);
        } else if (!shownAtStart.isEmpty() && shownInside.isEmpty() &&
                   listed.contains(u"Inner Site.tovalen")) {
            shownInside = listed;
            name->setText(QStringLiteral("Inner Site.tovalen"));
            QTest::keyClick(name, Qt::Key_Return);
        }
    });
    poll.start(10);
    QWidget window;
    window.show();
    const std::optional<QString> chosen = StandardDocumentDialogs().chooseDocumentToOpen(&window);

    EXPECT_TRUE(shownAtStart.contains(u"Old Site.tovalen")) << shownAtStart.join(u", ").toStdString();
    EXPECT_TRUE(shownInside.contains(u"Inner Site.tovalen")) << shownInside.join(u", ").toStdString();
    EXPECT_EQ(chosen.value_or(QString()).toStdString(),
              start.filePath(QStringLiteral("Inner/Inner Site.tovalen")).toStdString());
    EXPECT_TRUE(QFileInfo::exists(start.filePath(QStringLiteral("Old Site.tovalen/website.json"))));
}

} // namespace
} // namespace tovalen
