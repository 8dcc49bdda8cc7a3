// The first save of a document stored as one JSON file (the older form) puts a
// package under that file's own name. Stopped dead after any one of its file
// operations, it leaves a name that opens as the old or the new document, also on a
// read-only medium, on a file system that exchanges two names at once and on one that
// cannot; the next open of the name leaves nothing else in the folder, and no save of
// another document removes the old one.
#include "document/DiskItemStatus.h"
#include "document/WebsiteArchive.h"

#include "common/Error.h"

#include "DiskFixture.h"
#include "FileSystemCases.h"
#include "ReadOnlyMedium.h"
#include "RenameExchangeRefusal.h"
#include "SampleSites.h"

#include <QDir>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

using namespace tovalen;

namespace {

Website singleFileSite()
{
    return test::textSite(QStringLiteral("Before"));
}

// Another title and a picture: the package gets an asset file besides its JSON.
Website packagedSite(Website site)
{
    site.title = QStringLiteral("After");
    return test::withPicture(site, "a new picture");
}

using test::FileSystemCase;

enum class SaveEnding
{
    Stopped,
    Finished,
    Failed,
    Broken,
};

class InterruptedFirstSave : public test::DiskFixture, public ::testing::WithParamInterface<FileSystemCase>
{
protected:
    static constexpr char documentName[] = "Site.json";

    QString document() const { return path(documentName); }

    void startFromTheOldFile() const
    {
        QDir(folder).removeRecursively();
        QDir().mkpath(folder.path());
        writeFile(documentName, before.encode());
    }

    // Saves the new site over the old file as the document window does, in a child
    // process on the case's file system that may end itself at any step.
    SaveEnding saveNewInChild(const FileNode::WriteStepObserver& afterEachStep) const
    {
        const FileNodePtr opened = WebsiteArchive::readTree(document());
        const FileNodePtr edited = WebsiteArchive::write(after, opened);
        const pid_t child = ::fork();
        if (child == 0) {
            if (!GetParam().exchangesNames && !test::refuseRenameExchange())
                ::_exit(3);
            try {
                edited->write(document(), afterEachStep);
            } catch (const Error&) {
                ::_exit(2);
            }
            ::_exit(1);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        if (!WIFEXITED(status))
            return SaveEnding::Broken;
        switch (WEXITSTATUS(status)) {
        case 0:
            return SaveEnding::Stopped;
        case 1:
            return SaveEnding::Finished;
        case 2:
            return SaveEnding::Failed;
        default:
            return SaveEnding::Broken;
        }
    }

    // Ends the child at once, without any clean-up, as a crash or SIGKILL would.
    SaveEnding saveNewStoppingAfterStep(int stopAfter) const
    {
        int steps = 0;
        return saveNewInChild([&](const QString&) {
            if (++steps == stopAfter)
                ::_exit(0);
        });
    }

    // "old", "new", or what stopped the name from opening.
    std::string openedState() const
    {
        try {
            const Website site = WebsiteArchive::read(*WebsiteArchive::readTree(document()));
            if (site.title == before.title && site.assets.isEmpty())
                return "old";
            if (site.title == after.title && site.assets.keys() == after.assets.keys())
                return "new";
            return "neither: " + site.title.toStdString();
        } catch (const Error& error) {
            return "refused: " + error.text().toStdString();
        }
    }

    bool nameIsEmpty() const { return !DiskItemStatus::ifExists(document()); }

    // Every name in the folder but the document's own.
    std::string besideTheDocument() const
    {
        QStringList names =
            folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        names.removeOne(documentName);
        return names.join(u' ').toStdString();
    }

    // The names in the folder that are none of those a save stopped dead may leave:
    // the document, its record, the old file set aside, and the package being built.
    std::string unexpectedNames() const
    {
        static const QRegularExpression saving(
            QStringLiteral("^\\.Site\\.json\\.saving-[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]"
                           "{12}(\\.lock|\\.before-save)?$"));
        QStringList names =
            folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        names.removeIf([](const QString& name) {
            return name == u"Site.json" || saving.match(name).hasMatch();
        });
        return names.join(u' ').toStdString();
    }

    // How the name opens in a process that sees every folder on a read-only medium.
    std::string openedStateOnReadOnlyMedium() const
    {
        const pid_t child = ::fork();
        if (child == 0) {
            if (!test::seeReadOnlyMedium())
                ::_exit(3);
            const std::string state = openedState();
            ::_exit(state == "old" ? 0 : state == "new" ? 1 : 2);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) > 2)
            return "no child";
        return WEXITSTATUS(status) == 0 ? "old" : WEXITSTATUS(status) == 1 ? "new" : "neither";
    }

    // Another document saved under the name as a first save does, without a read of it.
    void saveAnotherDocument() const
    {
        Website other = before;
        other.title = QStringLiteral("Another");
        try {
            WebsiteArchive::write(other, nullptr)->write(document());
        } catch (const Error&) {
        }
    }

    const Website before = singleFileSite();
    const Website after = packagedSite(before);
};

} // namespace

TEST_P(InterruptedFirstSave, StoppedAfterAnyStepTheNameOpensAsTheOldOrTheNewDocument)
{
    QStringList states;
    bool nameWasEmpty = false;
    int step = 1;
    for (;; ++step) {
        startFromTheOldFile();
        const SaveEnding ending = saveNewStoppingAfterStep(step);
        ASSERT_TRUE(ending == SaveEnding::Stopped || ending == SaveEnding::Finished) << "step " << step;
        nameWasEmpty = nameWasEmpty || nameIsEmpty();
        EXPECT_EQ(unexpectedNames(), "") << "stopped after step " << step;
        const std::string onReadOnlyMedium = openedStateOnReadOnlyMedium();
        const std::string state = openedState();
        if (ending == SaveEnding::Finished) {
            EXPECT_EQ(state, "new");
            break;
        }
        ASSERT_TRUE(state == "old" || state == "new") << "stopped after step " << step << ": " << state;
        states.append(QString::fromStdString(state));
        // Where the old file cannot be given its name back, it opens where it waits. (The
        // read-only medium refuses every change the process makes, also to its own
        // temporary copies of pictures, so only the old document, which has none, opens.)
        if (state == "old") {
            EXPECT_EQ(onReadOnlyMedium, "old") << "stopped after step " << step;
        }
        // Opening the name has taken it back from where it waited, and what the
        // stopped save left beside it has gone.
        EXPECT_EQ(besideTheDocument(), "") << "opened after step " << step;

        // Stopped there again, with the name left empty: a save of another document
        // under the name leaves the old one, which has its name back first.
        startFromTheOldFile();
        ASSERT_EQ(saveNewStoppingAfterStep(step), SaveEnding::Stopped) << "step " << step;
        if (nameIsEmpty()) {
            saveAnotherDocument();
            EXPECT_EQ(openedState(), "old") << "stopped after step " << step;
            EXPECT_EQ(besideTheDocument(), "") << "stopped after step " << step;
        }

        // The next save finishes the job, and keeps nothing of the old file beside it.
        WebsiteArchive::write(after, WebsiteArchive::readTree(document()))->write(document());
        EXPECT_EQ(openedState(), "new") << "stopped after step " << step;
        EXPECT_EQ(besideTheDocument(), "") << "stopped after step " << step;
    }
    // The package folder made, its assets folder, the picture, that folder synced, the
    // JSON, the package synced, then the swap with the old file.
    EXPECT_GE(step, 8);
    EXPECT_TRUE(states.contains("old"));
    EXPECT_TRUE(states.contains("new"));
    // Old until the package takes the name, new from then on: never back and forth.
    EXPECT_EQ(states.lastIndexOf("old") + 1, states.indexOf("new"));
    // Only a file system that cannot swap two names ever shows the name empty, and
    // what it held then opens all the same.
    EXPECT_EQ(nameWasEmpty, !GetParam().exchangesNames);
    EXPECT_EQ(besideTheDocument(), "");
}

TEST_P(InterruptedFirstSave, APackageThatCannotTakeTheNameLeavesTheOldFileUnderIt)
{
    startFromTheOldFile();
    const QByteArray old = readFile(documentName);
    // Once the new package beside the old file is complete and synced, it is taken
    // away, so that moving it into place fails.
    const SaveEnding ending = saveNewInChild([&](const QString& relative) {
        const std::optional<DiskItemStatus> named = DiskItemStatus::ifExists(document());
        if (!relative.isEmpty() || !named || named->type != DiskItemStatus::Type::RegularFile)
            return;
        for (const QString& name : folder.entryList({".Site.json.saving-*"}, QDir::Dirs | QDir::Hidden)) {
            if (QFileInfo::exists(path(name + "/website.json")))
                QDir(folder).rename(name, "Taken");
        }
    });

    EXPECT_EQ(ending, SaveEnding::Failed);
    EXPECT_EQ(readFile(documentName), old);
    EXPECT_EQ(openedState(), "old");
    EXPECT_EQ(besideTheDocument(), "Taken");
}

INSTANTIATE_TEST_SUITE_P(FileSystems, InterruptedFirstSave, ::testing::ValuesIn(test::fileSystems),
                         test::fileSystemName);
