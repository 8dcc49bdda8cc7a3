#include "StoppedSave.h"
#include "WidgetTestSupport.h"

#include "desktop/PanelFolders.h"
#include "document/WebsiteArchive.h"
#include "shell/StandardDocumentDialogs.h"

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>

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

using test::titled;
using test::writeFile;

// Every item below `folder` with its file number and dates: what a write would change.
QStringList snapshot(const QString& folder)
{
    QStringList items;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        struct stat info = {};
        ::lstat(QFile::encodeName(path).constData(), &info);
        items.append(path + u' ' + QString::number(info.st_ino) + u' ' +
                     QString::number(info.st_mtim.tv_nsec) + u' ' + QString::number(info.st_ctim.tv_nsec));
    }
    items.sort();
    return items;
}

// Shows the open panel and calls `look` with it, the names its list shows and its name
// field every 10 ms until it closes, closing it after 30 seconds; what it chose.
std::optional<QString>
chooseInOpenPanel(const std::function<void(QFileDialog&, const QStringList&, QLineEdit&)>& look)
{
    const QDeadlineTimer deadline(30000);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* panel = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!panel)
            return;
        auto* name = panel->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (deadline.hasExpired() || !name) {
            panel->reject();
            return;
        }
        look(*panel, listedNames(*panel), *name);
    });
    poll.start(10);
    QWidget window;
    window.show();
    return StandardDocumentDialogs().chooseDocumentToOpen(&window);
}

// Types `text` into the panel's name field and presses Return.
void enter(QLineEdit& name, const QString& text)
{
    name.setText(text);
    QTest::keyClick(&name, Qt::Key_Return);
}

class OpenPanel : public ::testing::Test
{
protected:
    OpenPanel() { QSettings().remove(QStringLiteral("Tovalen.panels")); }
    ~OpenPanel() override { QSettings().remove(QStringLiteral("Tovalen.panels")); }

    test::QtWarningGuard warnings;
};

// A save stopped dead left a single-file document under a hidden name, on a file system
// that cannot swap two names (the name is then empty) or on one that can (the name
// then holds the new package); another program left ".settings.ini.before-save". The
// panel lists each document of ours under its own name, also a name too long for the
// hidden name to hold it whole, lists nothing else of the hidden items, and changes
// nothing on disk; the document chosen by its name opens under exactly that name.
TEST_F(OpenPanel, ListsADocumentThatAnInterruptedSaveLeftSetAsideUnderItsOwnNameAndWritesNothing)
{
    struct Case
    {
        const char* label;
        QString name;
        bool exchangesNames;
    };
    const Case cases[] = {
        {"unable to exchange names", QStringLiteral("Old Site.tovalen"), false},
        {"a long name, unable to exchange names", QString(120, QChar(0x00e9)) + QStringLiteral(".tovalen"),
         false},
        {"exchanging two names", QStringLiteral("Old Site.tovalen"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        QTemporaryDir folder;
        const QDir start(folder.path());
        const QString document = start.filePath(c.name);
        writeFile(document, titled(QStringLiteral("Saved")).encode());
        ASSERT_TRUE(test::stopASaveOnceTheOldDocumentLeftItsName(titled(QStringLiteral("Newer")), document,
                                                                 c.exchangesNames));
        writeFile(start.filePath(QStringLiteral(".settings.ini.before-save")), "theirs");
        PanelFolders::remember(PanelFolders::Panel::Open, start.filePath(QStringLiteral("Earlier.json")));
        const QStringList before = snapshot(folder.path());

        QStringList shown;
        QStringList shownWithHidden;
        QStringList shownAgain;
        QStringList onDiskWhileShown;
        const std::optional<QString> chosen =
            chooseInOpenPanel([&](QFileDialog& panel, const QStringList& listed, QLineEdit& name) {
                if (!shown.isEmpty() || !listed.contains(c.name))
                    return;
                shown = listed;
                onDiskWhileShown = snapshot(folder.path());
                // Asked for, every hidden item shows; asked again, they hide again.
                auto* showHidden = panel.findChild<QAction*>(QStringLiteral("qt_show_hidden_action"));
                if (showHidden && !showHidden->isChecked()) {
                    showHidden->trigger();
                    shownWithHidden = listedNames(panel);
                    showHidden->trigger();
                    shownAgain = listedNames(panel);
                }
                enter(name, c.name);
            });

        EXPECT_EQ(shown, QStringList(c.name));
        EXPECT_TRUE(shownWithHidden.contains(u".settings.ini.before-save"))
            << shownWithHidden.join(u", ").toStdString();
        EXPECT_EQ(shownAgain, shown);
        EXPECT_EQ(onDiskWhileShown, before);
        EXPECT_EQ(snapshot(folder.path()), before);
        ASSERT_EQ(chosen.value_or(QString()).toStdString(), document.toStdString());
        const FileNodePtr opened = WebsiteArchive::readTree(*chosen);
        EXPECT_EQ(WebsiteArchive::read(*opened).title,
                  c.exchangesNames ? QStringLiteral("Newer") : QStringLiteral("Saved"));
        EXPECT_TRUE(QFileInfo(document).exists());
        EXPECT_EQ(QFile(start.filePath(QStringLiteral(".settings.ini.before-save"))).size(), 6);
    }
}

// A folder stepped into is listed the same way, and a package of ours set aside there
// opens under its own name.
TEST_F(OpenPanel, ListsADocumentSetAsideInAFolderSteppedInto)
{
    QTemporaryDir folder;
    const QDir start(folder.path());
    ASSERT_TRUE(start.mkdir(QStringLiteral("Inner")));
    const QString document = start.filePath(QStringLiteral("Inner/Inner Site.json"));
    writeFile(document, titled(QStringLiteral("Saved")).encode());
    ASSERT_TRUE(
        test::stopASaveOnceTheOldDocumentLeftItsName(titled(QStringLiteral("Newer")), document, false));
    PanelFolders::remember(PanelFolders::Panel::Open, start.filePath(QStringLiteral("Earlier.json")));
    const QStringList before = snapshot(folder.path());

    QStringList shownInside;
    bool steppedIn = false;
    const std::optional<QString> chosen =
        chooseInOpenPanel([&](QFileDialog&, const QStringList& listed, QLineEdit& name) {
            if (!steppedIn && listed.contains(u"Inner")) {
                steppedIn = true;
                enter(name, QStringLiteral("Inner"));
            } else if (steppedIn && shownInside.isEmpty() && listed.contains(u"Inner Site.json")) {
                shownInside = listed;
                enter(name, QStringLiteral("Inner Site.json"));
            }
        });

    EXPECT_EQ(shownInside, QStringList(u"Inner Site.json"_qs));
    EXPECT_EQ(snapshot(folder.path()), before);
    EXPECT_EQ(chosen.value_or(QString()).toStdString(), document.toStdString());
}

} // namespace
} // namespace tovalen
