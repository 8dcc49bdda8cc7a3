#include "desktop/DesktopOpener.h"
#include "FakeOpener.h"
#include "WidgetTestSupport.h"
#include "sheets/StandardEditorDialogs.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace tovalen;

namespace {

QStringList openedIn(const QTemporaryDir& folder)
{
    QFile file(folder.filePath(QStringLiteral("opened")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

} // namespace

// The opener's exit status is the answer; what it may not open never reaches it.
TEST(DesktopOpenerTest, AnswersWhatTheOpenerSaid)
{
    const test::QtWarningGuard warnings;
    QTemporaryDir folder;
    const DesktopOpener opens(test::writeFakeOpener(folder.path(), 0), false);
    const DesktopOpener fails(test::writeFakeOpener(folder.path(), 4), false);
    const DesktopOpener missing(folder.filePath(QStringLiteral("no-such-opener")), false);

    EXPECT_TRUE(opens.openAddress(QUrl(QStringLiteral("https://example.com/a b"))));
    EXPECT_FALSE(fails.openAddress(QUrl(QStringLiteral("http://127.0.0.1:8123/index.html"))));
    EXPECT_FALSE(missing.openAddress(QUrl(QStringLiteral("https://example.com/"))));
    // Only web and mail addresses are handed on.
    EXPECT_FALSE(opens.openAddress(QUrl(QStringLiteral("file:///etc/passwd"))));
    EXPECT_FALSE(opens.openAddress(QUrl(QStringLiteral("javascript:alert(1)"))));

    QDir(folder.path()).mkpath(QStringLiteral("site/assets"));
    EXPECT_TRUE(opens.openFolder(folder.filePath(QStringLiteral("site"))));
    EXPECT_FALSE(fails.openFolder(folder.filePath(QStringLiteral("site"))));
    EXPECT_FALSE(opens.openFolder(folder.filePath(QStringLiteral("gone"))));
    // Without a file manager to select it, a reveal opens the folder that holds the item.
    EXPECT_TRUE(opens.reveal(folder.filePath(QStringLiteral("site/assets"))));
    EXPECT_FALSE(fails.reveal(folder.filePath(QStringLiteral("site/assets"))));

    const QString site = QUrl::fromLocalFile(folder.filePath(QStringLiteral("site"))).toString();
    EXPECT_EQ(openedIn(folder), QStringList({"https://example.com/a%20b", "http://127.0.0.1:8123/index.html",
                                             site, site, site, site}));
}

// The editor's browser and file manager are the opener's: its failure is theirs.
TEST(DesktopOpenerTest, TheEditorsDialogsPassOnAFailure)
{
    const test::QtWarningGuard warnings;
    QTemporaryDir folder;
    StandardEditorDialogs failing(DesktopOpener(test::writeFakeOpener(folder.path(), 1), false));
    EXPECT_FALSE(failing.openInBrowser(QUrl(QStringLiteral("http://127.0.0.1:9/"))));
    EXPECT_FALSE(failing.revealFile(folder.filePath(QStringLiteral("opened"))));
    StandardEditorDialogs working(DesktopOpener(test::writeFakeOpener(folder.path(), 0), false));
    EXPECT_TRUE(working.openInBrowser(QUrl(QStringLiteral("http://127.0.0.1:9/"))));
    EXPECT_EQ(openedIn(folder).size(), 3);
}
