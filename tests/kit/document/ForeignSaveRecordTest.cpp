// Files beside a document that look like the records of saves but are not this user's
// own saves on this machine: they come with a received or shared folder, from another
// user of a shared folder, or from another machine. Opening or saving a document in
// that folder leaves every one of them, and everything they name, exactly as it was.
#include "document/SaveProtocol.h"
#include "document/SaveRecord.h"
#include "document/WebsiteArchive.h"

#include "common/Error.h"

#include "DiskFixture.h"
#include "FolderRemovalRefusal.h"
#include "SampleSites.h"

#include <QDirIterator>
#include <QUuid>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tovalen;

namespace {

// A process of this machine that has ended: what its record names may be settled.
SavingProcess endedProcess()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    SavingProcess process = SavingProcess::current();
    process.pid = child;
    process.started = 0;
    return process;
}

QByteArray base64(const char* text)
{
    return QByteArray(text).toBase64();
}

// The identity line of the record format of before, for the item at `path`.
QByteArray oldIdentityOf(const QString& path)
{
    struct statx info = {};
    ::statx(AT_FDCWD, QFile::encodeName(path).constData(), AT_SYMLINK_NOFOLLOW,
            STATX_TYPE | STATX_INO | STATX_BTIME, &info);
    return QByteArray::number((quint64(info.stx_dev_major) << 32) | info.stx_dev_minor) + ' ' +
           QByteArray::number(info.stx_ino) + ' ' + QByteArray::number(info.stx_mode & S_IFMT) + ' ' +
           QByteArray::number(info.stx_btime.tv_sec) + ' ' + QByteArray::number(info.stx_btime.tv_nsec);
}

class ForeignSaveRecord : public test::DiskFixture
{
protected:
    void SetUp() override
    {
        WebsiteArchive::write(test::withPicture(test::textSite(QStringLiteral("Site")), "a picture"), nullptr)
            ->write(path("Site.tovalen"));
        WebsiteArchive::write(test::textSite(QStringLiteral("Other")), nullptr)->write(path("Other.tovalen"));
        writeFile("Photos/beach.jpg", "sand");
        writeFile("Thesis.odt", "chapter one");
        writeFile("Notes.txt", "remember");
    }

    // Every item below the folder, with its kind and contents, one line each.
    QStringList snapshot() const
    {
        QStringList lines;
        QDirIterator it(folder.path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo item(it.next());
            const QString relative = item.filePath().mid(folder.path().size() + 1);
            if (item.isSymLink())
                lines.append(relative + u" -> " + item.symLinkTarget());
            else if (item.isDir())
                lines.append(relative + u'/');
            else
                lines.append(relative + u" = " + QString::fromUtf8(readFile(relative).toBase64()));
        }
        lines.sort();
        return lines;
    }

    // A record in today's form with its marked working folder, as a save of `writer`
    // stopped while it built, would leave: what a settle removes when the record is
    // this user's own.
    QString layOutStoppedSave(const SavingProcess& writer, const QString& recordName = "Site.tovalen",
                              const QString& nameOfLock = "Site.tovalen") const
    {
        const QString uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
        const SaveNames names = SaveNames::of(folder.path(), nameOfLock, uuid);
        writeFile(names.lock, SaveRecord::opening(recordName, writer) + SaveRecord::builtLine());
        writeFile(names.working + u'/' + names.mark, "");
        writeFile(names.working + u"/website.json", "{\"half");
        return names.lock;
    }

    // Opens `Other.tovalen`, then saves it: the two ways a folder is settled.
    void openAndSaveOther() const
    {
        try {
            const FileNodePtr opened = WebsiteArchive::readTree(path("Other.tovalen"));
            WebsiteArchive::write(WebsiteArchive::read(*opened), opened)->write(path("Other.tovalen"));
        } catch (const Error&) {
        }
    }
};

} // namespace

// Records in the form of before, of the kinds a received folder can bring: none of
// them is a save of this user's, so nothing they name is removed or renamed.
TEST_F(ForeignSaveRecord, RecordsOfAnotherFormLeaveTheFolderAsItWas)
{
    struct Forged
    {
        const char* label;
        QByteArray lines;
    };
    const QString lock = QStringLiteral(".X.saving-0b7c6f1e-1111-4222-8333-123456789abc.lock");
    const Forged forged[] = {
        {"a folder that is not being built", "name " + base64("X") + "\nworking " + base64("Site.tovalen") + '\n'},
        {"a folder of the user's", "name " + base64("X") + "\nworking " + base64("Photos") + '\n'},
        {"the document being opened", "name " + base64("X") + "\nworking " + base64("Other.tovalen") + '\n'},
        {"a false identity", "name " + base64("Report.pdf") + "\nworking " + base64("Thesis.odt") +
                                 "\nbuilt 1 2 3 4 5\n"},
        {"a taken name", "name " + base64("Notes.txt") + "\nworking " + base64("Thesis.odt") +
                             "\nbuilt 1 2 3 4 5\n"},
        {"a real identity set aside",
         "name " + base64("Y") + "\nworking " + base64(".Y.w") + "\naside " + base64("Site.tovalen") + ' ' +
             oldIdentityOf(path("Site.tovalen")) + '\n'},
    };
    for (const Forged& record : forged) {
        SCOPED_TRACE(record.label);
        writeFile(lock, "tovalen-save\n" + record.lines);
        const QStringList before = snapshot();

        openAndSaveOther();

        EXPECT_EQ(snapshot(), before);
        QFile::remove(path(lock));
    }
}

// Records in today's form that are not this user's own saves on this machine: each is
// left as it is, with everything it names. The last case is such a save, stopped: its
// folder goes, which shows what the others would have lost.
TEST_F(ForeignSaveRecord, OnlyThisUsersOwnRecordOfAnEndedProcessOnThisMachineIsActedOn)
{
    SavingProcess otherMachine = endedProcess();
    otherMachine.machine = "elsewhere";
    SavingProcess renamedMachine = endedProcess();
    renamedMachine.hostName = "another-host";
    SavingProcess running = SavingProcess::current();
    running.pid = ::getppid();
    running.started = 0;

    enum class Change
    {
        None,
        OwnerToAnotherUser,
        ThroughALink,
    };
    struct Case
    {
        const char* label;
        SavingProcess writer;
        const char* recordName;
        Change change;
        bool settled;
    };
    const Case cases[] = {
        {"another machine", otherMachine, "Site.tovalen", Change::None, false},
        {"another host name", renamedMachine, "Site.tovalen", Change::None, false},
        {"a process that runs", running, "Site.tovalen", Change::None, false},
        {"a name its lock does not give", endedProcess(), "Other.tovalen", Change::None, false},
        {"another user's", endedProcess(), "Site.tovalen", Change::OwnerToAnotherUser, false},
        {"a link to a record", endedProcess(), "Site.tovalen", Change::ThroughALink, false},
        {"this user's stopped save", endedProcess(), "Site.tovalen", Change::None, true},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.label);
        const QString lock = layOutStoppedSave(each.writer, QString::fromLatin1(each.recordName));
        // Only root can give a file to another user.
        if (each.change == Change::OwnerToAnotherUser &&
            ::chown(QFile::encodeName(path(lock)).constData(), 65534, 65534) != 0)
            continue;
        if (each.change == Change::ThroughALink) {
            ASSERT_TRUE(QFile::rename(path(lock), path("record")));
            makeLink(path("record"), lock);
        }
        const QStringList before = snapshot();

        openAndSaveOther();

        if (each.settled) {
            EXPECT_EQ(snapshot().filter(u".Site.tovalen.saving-"), QStringList());
        } else {
            EXPECT_EQ(snapshot(), before);
        }
        QDir(folder.path()).removeRecursively();
        QDir().mkpath(folder.path());
        SetUp();
    }
}

// A record cut off before its opening was whole names nothing made: it goes. One that
// names an item that cannot be removed stays, and so does the item.
TEST_F(ForeignSaveRecord, ACutRecordGoesAndOneThatStillNamesAnItemStays)
{
    const QString uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const SaveNames cut = SaveNames::of(folder.path(), QStringLiteral("Cut.tovalen"), uuid);
    writeFile(cut.lock, SaveRecord::opening(QStringLiteral("Cut.tovalen"), endedProcess()).left(20));
    const QString kept = layOutStoppedSave(endedProcess());
    const QString working = kept.chopped(QStringLiteral(".lock").size());

    const pid_t child = ::fork();
    if (child == 0) {
        if (!test::refuseRemovingFolders())
            ::_exit(3);
        openAndSaveOther();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    EXPECT_FALSE(QFileInfo::exists(path(cut.lock)));
    EXPECT_TRUE(QFileInfo::exists(path(kept)));
    EXPECT_TRUE(QFileInfo::exists(path(working)));
    // Once the folder can go, the next open settles it whole.
    openAndSaveOther();
    EXPECT_FALSE(QFileInfo::exists(path(kept)));
    EXPECT_FALSE(QFileInfo::exists(path(working)));
}
