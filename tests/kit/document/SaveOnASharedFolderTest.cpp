// A folder that two machines share: a save running on one is not seen locking on the
// other, and another program there may take its folder away. The save is never
// settled by the other side, and one whose folder was taken says so.
#include "document/DiskItemStatus.h"
#include "document/WebsiteArchive.h"

#include "common/Error.h"

#include "DiskFixture.h"
#include "FileSystemCases.h"
#include "LockBlindness.h"
#include "PausedSave.h"
#include "SampleSites.h"

#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <fcntl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace tovalen;

namespace {

using test::pictureSite;

using test::FileSystemCase;

// Every file below `root`, with its contents' size, one line each.
QStringList everyFileBelow(const QString& root)
{
    QStringList files;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo file(it.next());
        files.append(file.filePath().mid(root.size()) + u' ' + QString::number(file.size()));
    }
    files.sort();
    return files;
}

class SaveOnASharedFolder : public test::DiskFixture, public ::testing::WithParamInterface<FileSystemCase>
{
protected:
    // Opens `name` in a process that sees no locks: 0 when it opened and recovered
    // nothing, 1 when it announced a recovered document, 2 when it could not open.
    int openSeeingNoLocks(const QString& name) const
    {
        const pid_t child = ::fork();
        if (child == 0) {
            if (!test::seeNoLocks())
                ::_exit(3);
            try {
                const FileNodePtr tree = WebsiteArchive::readTree(path(name));
                ::_exit(tree->recoveredBeside().isEmpty() ? 0 : 1);
            } catch (const Error&) {
                ::_exit(2);
            }
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string opened(const QString& name, int pictures) const
    {
        try {
            const Website site = WebsiteArchive::read(*WebsiteArchive::readTree(path(name)));
            return site.title.toStdString() + " with " + std::to_string(site.assets.size()) + " of " +
                   std::to_string(pictures) + " pictures";
        } catch (const Error& error) {
            return "refused: " + error.text().toStdString();
        }
    }
};

} // namespace

// A Save As of a package over an older single-file document, or to a new name, held
// still after each of its steps while a process that sees no locks opens the name:
// the opener takes nothing of the save, which ends with its whole package in place.
TEST_P(SaveOnASharedFolder, ASaveRunsToItsEndWhileAProcessThatSeesNoLocksOpensItsName)
{
    constexpr int pictures = 20;
    const FileNodePtr package = WebsiteArchive::write(pictureSite(QStringLiteral("P"), pictures), nullptr);
    for (const bool overAnOlderFile : {true, false}) {
        for (int step = 1;; ++step) {
            SCOPED_TRACE((overAnOlderFile ? "over an older file, step " : "to a new name, step ") +
                         std::to_string(step));
            QDir(folder.path()).removeRecursively();
            QDir().mkpath(folder.path());
            writeFile("Other.json", test::textSite(QStringLiteral("Other")).encode());
            if (overAnOlderFile)
                writeFile("Q.json", test::textSite(QStringLiteral("Q")).encode());
            const test::PausedSave save = test::startPausedSave(
                package, path("Q.json"), GetParam().exchangesNames, [step, steps = 0]() mutable {
                    return ++steps == step;
                });
            const int opener = save.paused ? openSeeingNoLocks("Q.json") : 0;
            const int otherOpener = save.paused ? openSeeingNoLocks("Other.json") : 0;
            ::close(save.goOn);
            int status = 0;
            ::waitpid(save.child, &status, 0);
            ASSERT_TRUE(WIFEXITED(status));
            EXPECT_EQ(WEXITSTATUS(status), 1);
            // Before a Save As to a new name has put its package there, there is
            // nothing to open.
            EXPECT_TRUE(opener == 0 || (opener == 2 && !overAnOlderFile)) << opener;
            EXPECT_EQ(otherOpener, 0);
            EXPECT_EQ(opened("Q.json", pictures), "P with 20 of 20 pictures");
            EXPECT_EQ(folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                      QStringList({"Other.json", "Q.json"}));
            if (!save.paused)
                break;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(FileSystems, SaveOnASharedFolder, ::testing::ValuesIn(test::fileSystems),
                         test::fileSystemName);

using SaveOnASharedFolderBuilding = test::DiskFixture;

// Another machine's program takes away the folder a save builds, at each step of the
// building: the save fails, says why, and leaves the name as it was.
TEST_F(SaveOnASharedFolderBuilding, ASaveWhoseFolderIsTakenAwaySaysSo)
{
    const FileNodePtr package = WebsiteArchive::write(pictureSite(QStringLiteral("P"), 6), nullptr);
    static const QRegularExpression working(QStringLiteral("^\\.Q\\.json\\.saving-[-0-9a-f]{36}$"));
    for (int step = 2;; ++step) {
        SCOPED_TRACE("taken after step " + std::to_string(step));
        QDir(folder.path()).removeRecursively();
        QDir().mkpath(folder.path());
        writeFile("Q.json", test::textSite(QStringLiteral("Q")).encode());
        int steps = 0;
        bool taken = false;
        QString failure;
        try {
            package->write(path("Q.json"), [&](const QString&) {
                if (++steps != step)
                    return;
                const QStringList names = folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                                              .filter(working);
                if (names.size() == 1 && QFileInfo(path(names[0])).isDir())
                    taken = QDir(path(names[0])).removeRecursively();
            });
        } catch (const Error& error) {
            failure = error.text();
        }
        if (!taken)
            break;
        EXPECT_EQ(failure.toStdString(), "The file “Q.json” couldn’t be saved because another program moved, "
                                         "replaced or removed it while it was being saved.");
        EXPECT_EQ(WebsiteArchive::read(*WebsiteArchive::readTree(path("Q.json"))).title, QStringLiteral("Q"));
    }
}

// Another program keeps swapping a link to another folder in for a package while the
// package is saved in place: the save writes and removes only inside its own folder,
// whatever it then says, and the other folder keeps everything it had. The moment
// between a save's check of its folder and its change is short, so it is tried often.
TEST_F(SaveOnASharedFolderBuilding, AnInPlaceSaveWritesNothingThroughALinkSwappedInForItsFolder)
{
    const FileNodePtr old = WebsiteArchive::write(pictureSite(QStringLiteral("Old"), 40), nullptr);
    Website edited = pictureSite(QStringLiteral("New"), 0);
    for (int number = 0; number < 120; ++number)
        edited = test::withPicture(edited, QByteArray("new picture ") + QByteArray::number(number));
    for (int attempt = 0; attempt < 8; ++attempt) {
        SCOPED_TRACE("attempt " + std::to_string(attempt));
        QDir(folder.path()).removeRecursively();
        QDir().mkpath(folder.path());
        old->write(path("Site.tovalen"));
        ASSERT_EQ(QProcess::execute(QStringLiteral("cp"),
                                    {QStringLiteral("-a"), path("Site.tovalen"), path("Elsewhere")}),
                  0);
        const QStringList elsewhere = everyFileBelow(path("Elsewhere"));
        makeLink(path("Elsewhere"), "Link");
        const FileNodePtr opened = WebsiteArchive::readTree(path("Site.tovalen"));
        WebsiteArchive::read(*opened);
        const FileNodePtr tree = WebsiteArchive::write(edited, opened);

        std::atomic<bool> saving = true;
        std::thread swapper([&] {
            const QByteArray site = QFile::encodeName(path("Site.tovalen"));
            const QByteArray link = QFile::encodeName(path("Link"));
            while (saving)
                ::renameat2(AT_FDCWD, site.constData(), AT_FDCWD, link.constData(), RENAME_EXCHANGE);
        });
        try {
            tree->write(path("Site.tovalen"));
        } catch (const Error&) {
        }
        saving = false;
        swapper.join();

        ASSERT_EQ(everyFileBelow(path("Elsewhere")), elsewhere);
    }
}
