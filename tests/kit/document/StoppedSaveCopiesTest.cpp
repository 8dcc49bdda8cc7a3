// A save stopped dead after any one of its steps, and then the folder copied as a
// backup, a sync or a file manager copies it (new file numbers), or onto another file
// system (another device, as a disk attached again gets): wherever a document of the
// folder is opened next, every version the user saved is there once under a name the
// user can find, no half-built folder holds a name or is announced as recovered, and
// nothing else in the folder changes.
#include "document/WebsiteArchive.h"

#include "common/Error.h"

#include "DiskFixture.h"
#include "FileSystemCases.h"
#include "PausedSave.h"
#include "SampleSites.h"

#include <QDirIterator>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>

using namespace tovalen;

namespace {

enum class SaveKind
{
    // An older single-file document saved as a package under its own name.
    FirstSave,
    // A Save As to a new name.
    SaveAsToANewName,
};

struct CopyCase
{
    std::string label;
    SaveKind kind;
    bool exchangesNames;
};

std::vector<CopyCase> copyCases()
{
    std::vector<CopyCase> cases;
    for (const auto& [kind, kindName] :
         {std::pair(SaveKind::FirstSave, "FirstSave"), std::pair(SaveKind::SaveAsToANewName, "SaveAs")}) {
        for (const test::FileSystemCase& system : test::fileSystems)
            cases.push_back({std::string(kindName) + system.name, kind, system.exchangesNames});
    }
    return cases;
}

quint64 deviceOf(const QString& path)
{
    struct stat info = {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? quint64(info.st_dev) : 0;
}

// What the user finds in one folder after opening its documents.
struct Findings
{
    QStringList visibleTitles;
    QStringList hidden;
    QStringList recovered;
    QString others;
};

class StoppedSaveCopies : public test::DiskFixture, public ::testing::WithParamInterface<CopyCase>
{
protected:
    QString savedName() const
    {
        return GetParam().kind == SaveKind::FirstSave ? QStringLiteral("Site.json") : QStringLiteral("New.json");
    }

    void layOut() const
    {
        QDir(folder.path()).removeRecursively();
        QDir().mkpath(folder.path());
        writeFile("Site.json", before.encode());
        writeFile("notes.txt", "mine");
        writeFile(".settings.ini.before-save", "theirs");
    }

    // Saves, and kills the save after step `step`; whether it was killed.
    bool saveKilledAfter(int step) const
    {
        const FileNodePtr opened = WebsiteArchive::readTree(path("Site.json"));
        const test::PausedSave save =
            test::startPausedSave(WebsiteArchive::write(after, opened), path(savedName()),
                                  GetParam().exchangesNames, [step, steps = 0]() mutable { return ++steps == step; });
        if (save.paused)
            ::kill(save.child, SIGKILL);
        ::close(save.goOn);
        ::waitpid(save.child, nullptr, 0);
        return save.paused;
    }

    static std::string titleAt(const QString& path)
    {
        try {
            const Website site = WebsiteArchive::read(*WebsiteArchive::readTree(path));
            if (site.title == u"After" && site.assets.size() != 1)
                return "half-built";
            return site.title.toStdString();
        } catch (const Error& error) {
            return "refused: " + error.text().toStdString();
        }
    }

    // Opens another document of the folder at `where`, then the saved name, and says
    // what the user sees then.
    static Findings openIn(const QString& where)
    {
        Findings findings;
        for (const char* name : {"notes.txt", "Site.json"}) {
            try {
                findings.recovered += WebsiteArchive::readTree(where + u'/' + QLatin1String(name))->recoveredBeside();
            } catch (const Error&) {
            }
        }
        const QDir place(where);
        for (const QString& item : place.entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name)) {
            if (item != u"notes.txt")
                findings.visibleTitles.append(item + u": " + QString::fromStdString(titleAt(where + u'/' + item)));
        }
        findings.hidden = place.entryList(QDir::Hidden | QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name)
                              .filter(QRegularExpression(QStringLiteral("^\\.")));
        QFile notes(where + u"/notes.txt");
        QFile theirs(where + u"/.settings.ini.before-save");
        findings.others = notes.open(QIODevice::ReadOnly) && theirs.open(QIODevice::ReadOnly)
                              ? QString::fromUtf8(notes.readAll() + '+' + theirs.readAll())
                              : QString();
        return findings;
    }

    void expectSound(const Findings& found, const std::string& where) const
    {
        SCOPED_TRACE(where);
        const QString savedTitle = savedName() + u": After";
        const QString name = savedName() == u"Site.json" ? QStringLiteral("Site.json") : QStringLiteral("New.json");
        // The old version under its name, or the whole new one; for a Save As also the
        // document it was made from; nothing else.
        QStringList allowed = {QStringLiteral("Site.json: Before")};
        if (name == u"Site.json")
            allowed.append(savedTitle);
        for (const QString& seen : found.visibleTitles)
            EXPECT_TRUE(allowed.contains(seen) || seen == savedTitle) << seen.toStdString();
        if (name != u"Site.json") {
            EXPECT_TRUE(found.visibleTitles.contains(QStringLiteral("Site.json: Before")));
        } else {
            EXPECT_EQ(found.visibleTitles.size(), 1) << found.visibleTitles.join(u", ").toStdString();
        }
        EXPECT_EQ(found.recovered, QStringList());
        EXPECT_EQ(found.hidden, QStringList(".settings.ini.before-save"));
        EXPECT_EQ(found.others, QStringLiteral("mine+theirs"));
    }

    const Website before = test::textSite(QStringLiteral("Before"));
    const Website after = test::withPicture(test::textSite(QStringLiteral("After")), "a new picture");
};

} // namespace

TEST_P(StoppedSaveCopies, EveryVersionIsThereOnceWhereverTheFolderIsOpened)
{
    QTemporaryDir copies;
    QTemporaryDir otherDevice(QStringLiteral("/dev/shm/tovalen-copies-XXXXXX"));
    const bool anotherDevice = otherDevice.isValid() && deviceOf(otherDevice.path()) != deviceOf(folder.path());
    int step = 1;
    for (;; ++step) {
        SCOPED_TRACE("killed after step " + std::to_string(step));
        layOut();
        if (!saveKilledAfter(step))
            break;
        const QString copy = copies.filePath(QString::number(step));
        ASSERT_EQ(QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), folder.path(), copy}), 0);
        const QString moved = otherDevice.filePath(QString::number(step));
        if (anotherDevice) {
            ASSERT_EQ(QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), folder.path(), moved}), 0);
        }

        expectSound(openIn(copy), "a copy");
        if (anotherDevice) {
            expectSound(openIn(moved), "a copy on another device");
        }
        expectSound(openIn(folder.path()), "the folder itself");
    }
    EXPECT_GE(step, 4);
}

INSTANTIATE_TEST_SUITE_P(Kills, StoppedSaveCopies, ::testing::ValuesIn(copyCases()),
                         [](const ::testing::TestParamInfo<CopyCase>& info) { return info.param.label; });
