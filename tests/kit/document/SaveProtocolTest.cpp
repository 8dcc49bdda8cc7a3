// What saves leave beside a document while they run and when they stop dead, as other
// processes see it: a running save is never disturbed, a document a stopped save took
// from its name is removed only once the name holds what that save put there, and
// everything else in the folder is left as it was.
#include "document/SaveProtocol.h"
#include "document/DiskItemStatus.h"
#include "document/WebsiteArchive.h"

#include "common/Error.h"

#include "DiskFixture.h"
#include "FileSystemCases.h"
#include "PausedSave.h"
#include "ReadOnlyMedium.h"
#include "RenameExchangeRefusal.h"
#include "SampleSites.h"

#include <QDir>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace tovalen;

namespace {

using test::textSite;

// A package of `pictures` pictures, so that building it takes many steps.
using test::pictureSite;

using test::FileSystemCase;

// The exit statuses of a child that saves.
constexpr int savedStatus = 1;
constexpr int failedStatus = 2;
constexpr int stoppedStatus = 0;

class SaveProtocolTest : public test::DiskFixture, public ::testing::WithParamInterface<FileSystemCase>
{
protected:
    // Runs `work` in a forked child on the case's file system; its exit status, or -1
    // when it ended otherwise.
    int inChild(const std::function<int()>& work) const
    {
        const pid_t child = ::fork();
        if (child == 0) {
            if (!GetParam().exchangesNames && !test::refuseRenameExchange())
                ::_exit(3);
            ::_exit(work());
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Saves `site` to `name` as a first save (a Save As) does: savedStatus or failedStatus.
    static int save(const Website& site, const QString& path,
                    const FileNode::WriteStepObserver& afterEachStep = {})
    {
        try {
            WebsiteArchive::write(site, nullptr)->write(path, afterEachStep);
        } catch (const Error&) {
            return failedStatus;
        }
        return savedStatus;
    }

    // The title of the document that opens under `name`, or what stopped it from opening.
    std::string opened(const QString& name, int pictures = 0) const
    {
        try {
            const Website site = WebsiteArchive::read(*WebsiteArchive::readTree(path(name)));
            if (site.assets.size() != pictures)
                return site.title.toStdString() + " with " + std::to_string(site.assets.size()) + " pictures";
            return site.title.toStdString();
        } catch (const Error& error) {
            return "refused: " + error.text().toStdString();
        }
    }

    // Every name in the folder, in order, one line each.
    std::string everyName() const
    {
        QStringList names =
            folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        names.sort();
        return names.join(u'\n').toStdString();
    }
};

// Opening a name in another process reads it, at the same moment as a save.
pid_t openInAnotherProcess(const QString& path)
{
    const pid_t child = ::fork();
    if (child == 0) {
        try {
            WebsiteArchive::read(*WebsiteArchive::readTree(path));
        } catch (const Error&) {
        }
        ::_exit(0);
    }
    return child;
}

void waitFor(pid_t child)
{
    int status = 0;
    ::waitpid(child, &status, 0);
}

} // namespace

// A Save As of a package over an older single-file document while a second process
// opens that document, at every step of the save: the save finishes, whole.
TEST_P(SaveProtocolTest, ASaveFinishesWholeWhileAnotherProcessOpensItsNameAtEveryStep)
{
    constexpr int pictures = 12;
    writeFile("Q.json", textSite(QStringLiteral("Q")).encode());
    const Website package = pictureSite(QStringLiteral("P"), pictures);

    int steps = 0;
    const int status = inChild([&] {
        return save(package, path("Q.json"), [&](const QString&) {
            ++steps;
            waitFor(openInAnotherProcess(path("Q.json")));
        });
    });

    EXPECT_EQ(status, savedStatus);
    EXPECT_EQ(opened("Q.json", pictures), "P");
    EXPECT_EQ(everyName(), "Q.json");
}

// The same with the second process opening the name over and over at its own pace,
// started at varied moments: a save that reports success has put the whole package in
// place, and one that does not has left the old document.
TEST_P(SaveProtocolTest, ASaveReportsSuccessOnlyWithTheWholePackageWhileAnotherProcessOpensItsName)
{
    constexpr int pictures = 40;
    const Website package = pictureSite(QStringLiteral("P"), pictures);
    for (int round = 0; round < 6; ++round) {
        QFile::remove(path("Q.json"));
        QDir(path("Q.json")).removeRecursively();
        writeFile("Q.json", textSite(QStringLiteral("Q")).encode());
        int steps = 0;
        pid_t opener = -1;
        const int status = inChild([&] {
            const int saved = save(package, path("Q.json"), [&](const QString&) {
                // The opener starts at a later step each round, then runs on its own.
                if (++steps == 1 + round * 3)
                    opener = ::fork();
                if (opener == 0) {
                    for (;;) {
                        try {
                            WebsiteArchive::read(*WebsiteArchive::readTree(path("Q.json")));
                        } catch (const Error&) {
                        }
                    }
                }
            });
            if (opener > 0) {
                ::kill(opener, SIGKILL);
                waitFor(opener);
            }
            return saved;
        });
        ASSERT_TRUE(status == savedStatus || status == failedStatus) << "round " << round;
        EXPECT_EQ(opened("Q.json", status == savedStatus ? pictures : 0), status == savedStatus ? "P" : "Q")
            << "round " << round;
    }
}

// A save stopped dead once it had taken the old document from the name (set aside, or
// exchanged with its new package); the user then puts a copy of a backup under the
// name and opens it. The document the save took away is not the one under the name:
// it is kept, under a name the user sees, and the open says so once.
TEST_P(SaveProtocolTest, ADocumentAStoppedSaveTookFromItsNameIsKeptWhenTheNameHoldsAnotherOne)
{
    writeFile("Site.json", textSite(QStringLiteral("Today")).encode());
    const quint64 today = fileNumber("Site.json");
    const int status = inChild([&] {
        return save(pictureSite(QStringLiteral("Tomorrow"), 1), path("Site.json"), [&](const QString&) {
            if (fileNumber("Site.json") != today)
                ::_exit(stoppedStatus);
        });
    });
    ASSERT_EQ(status, stoppedStatus);
    QDir(path("Site.json")).removeRecursively();
    writeFile("Site.json", textSite(QStringLiteral("Yesterday")).encode());

    const FileNodePtr backup = WebsiteArchive::readTree(path("Site.json"));

    EXPECT_EQ(WebsiteArchive::read(*backup).title, QStringLiteral("Yesterday"));
    EXPECT_EQ(backup->recoveredBeside(), QStringList(path("Site (recovered).json")));
    EXPECT_EQ(opened("Site (recovered).json"), "Today");
    EXPECT_EQ(everyName(), "Site (recovered).json\nSite.json");
    // Told once: the next open finds nothing more to recover.
    EXPECT_EQ(WebsiteArchive::readTree(path("Site.json"))->recoveredBeside(), QStringList());
}

// A Save As to a new name stopped dead before the name existed, after any of its steps:
// what it left is cleared at the next open of a document in the folder, or the next
// save into it, and nothing else there changes: not the hidden items of other
// programs, nor ones that only look like a save's.
TEST_P(SaveProtocolTest, WhatASaveAsStoppedBeforeItsNameExistedLeftIsClearedInItsFolder)
{
    struct NextUse
    {
        const char* label;
        bool saves;
    };
    const NextUse nextUses[] = {{"open", false}, {"save", true}};
    const QStringList others = {".notes.saving-plan", ".settings.ini.before-save",
                                ".x.saving-00000000-0000-0000-0000-000000000000.lock", "Other.json"};
    for (const NextUse& next : nextUses) {
        for (int step = 1;; ++step) {
            QDir(folder).removeRecursively();
            QDir().mkpath(folder.path());
            writeFile("Other.json", textSite(QStringLiteral("Other")).encode());
            writeFile(".notes.saving-plan", "mine");
            writeFile(".settings.ini.before-save", "theirs");
            writeFile(".x.saving-00000000-0000-0000-0000-000000000000.lock", "not a save of ours\n");
            int steps = 0;
            const int status = inChild([&] {
                return save(pictureSite(QStringLiteral("New"), 2), path("New.tovalen"), [&](const QString&) {
                    if (++steps == step && !DiskItemStatus::ifExists(path("New.tovalen")))
                        ::_exit(stoppedStatus);
                });
            });
            if (status != stoppedStatus)
                break;
            if (next.saves)
                ASSERT_EQ(save(textSite(QStringLiteral("Other")), path("Other.tovalen")), savedStatus);
            else
                ASSERT_EQ(opened("Other.json"), "Other");
            QStringList expected = others;
            if (next.saves)
                expected.append("Other.tovalen");
            expected.sort();
            EXPECT_EQ(everyName(), expected.join(u'\n').toStdString())
                << next.label << " after step " << step;
            EXPECT_EQ(readFile(".settings.ini.before-save"), "theirs");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(FileSystems, SaveProtocolTest, ::testing::ValuesIn(test::fileSystems),
                         test::fileSystemName);

namespace {

using DocumentsWaitingForTheirNames = test::DiskFixture;

// Runs `work` in a forked child that sees every folder as a read-only medium; its
// exit status, or -1.
int onReadOnlyMedium(const std::function<int()>& work)
{
    const pid_t child = ::fork();
    if (child == 0) {
        if (!test::seeReadOnlyMedium())
            ::_exit(3);
        ::_exit(work());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

// A save stopped on a file system that cannot exchange names left the name empty. Read
// from a read-only medium, where nothing can be renamed, the document set aside is
// listed under its own name and opens where it waits; a hidden item of another program
// that only looks like one set aside is not listed.
TEST_F(DocumentsWaitingForTheirNames, AreListedUnderTheirOwnNamesAndOpenInPlaceOnAReadOnlyMedium)
{
    const QString name = QString(120, QChar(0x00e9)) + QStringLiteral(".tovalen");
    writeFile(name, textSite(QStringLiteral("Today")).encode());
    writeFile(".settings.ini.before-save", "theirs");
    const pid_t child = ::fork();
    if (child == 0) {
        if (!test::refuseRenameExchange())
            ::_exit(3);
        try {
            WebsiteArchive::write(pictureSite(QStringLiteral("Tomorrow"), 1), nullptr)
                ->write(path(name), [&](const QString&) {
                    if (!DiskItemStatus::ifExists(path(name)))
                        ::_exit(0);
                });
        } catch (const Error&) {
        }
        ::_exit(1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    const int listed = onReadOnlyMedium([&] {
        const QList<std::pair<QString, QString>> waiting =
            SaveProtocol::documentsWaitingForTheirNames(folder.path());
        return waiting.size() == 1 && waiting[0].second == name && waiting[0].first.startsWith(u'.') ? 0 : 1;
    });
    const int opened = onReadOnlyMedium([&] {
        try {
            return WebsiteArchive::read(*WebsiteArchive::readTree(path(name))).title == u"Today" ? 0 : 1;
        } catch (const Error&) {
            return 2;
        }
    });

    EXPECT_EQ(listed, 0);
    EXPECT_EQ(opened, 0);
    EXPECT_FALSE(DiskItemStatus::ifExists(path(name)));
}

// A save stopped alive once it had set the old document aside, on a file system that
// cannot exchange names, leaves the name empty for a moment: a save of another process
// to that name then fails, and says why.
TEST(SaveWhileAnotherRuns, FailsSayingAnotherSaveOfItIsUnderWay)
{
    QTemporaryDir temporary;
    const QString document = temporary.filePath("Site.json");
    {
        QFile file(document);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(textSite(QStringLiteral("Today")).encode());
    }
    const test::PausedSave first =
        test::startPausedSave(WebsiteArchive::write(pictureSite(QStringLiteral("Tomorrow"), 1), nullptr),
                              document, false, [&] { return !DiskItemStatus::ifExists(document); });
    ASSERT_TRUE(first.paused);

    QString failure;
    try {
        WebsiteArchive::write(textSite(QStringLiteral("Other")), nullptr)->write(document);
    } catch (const Error& error) {
        failure = error.text();
    }
    ::close(first.goOn);
    int status = 0;
    ::waitpid(first.child, &status, 0);

    EXPECT_EQ(failure.toStdString(),
              "The file “Site.json” couldn’t be saved because another save of it is under way.");
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
    EXPECT_EQ(WebsiteArchive::read(*WebsiteArchive::readTree(document)).title, QStringLiteral("Tomorrow"));
}
