/*
 * Checks how UserTrash moves an item into the home trash, and that a refused move leaves the item
 * where it was. Each test runs in a temporary home with an empty folder as the current one; an
 * item is laid out, moveToTrash is called, and the item and the trash are looked at afterwards.
 * The refusals covered are a trash spoiled by a file or link, a relative or read-only trash path,
 * and an item on another file system. After each test TearDown checks that nothing landed in the
 * current folder.
 */
#include "TemporaryHome.h"

#include "common/FileError.h"
#include "common/FileWriting.h"
#include "common/UserTrash.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

#include <QDateTime>

using namespace tovalen;

namespace {

// A fresh home, and a scratch current folder that must stay empty: a trash that
// cannot be used must never turn into "files/" and "info/" beside the program.
class UserTrashTest : public ::testing::Test
{
protected:
    TemporaryHome home;
    QTemporaryDir workingFolder;
    // Read while the fixture is constructed, before SetUp changes the current folder.
    QString previousFolder = QDir::currentPath();

    void SetUp() override { ASSERT_TRUE(QDir::setCurrent(workingFolder.path())); }
    void TearDown() override
    {
        // Leaves the scratch folder first, as the fixture deletes it afterwards.
        QDir::setCurrent(previousFolder);
        EXPECT_TRUE(QDir(workingFolder.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
            << "something was written into the working folder";
    }

    static QString trash() { return UserTrash::homeTrashFolder(); }

    // A folder with one file inside, in the user's data folder, as a backup is.
    QString makeItem(const QString& name)
    {
        // The home trash lies under the same data folder, so moving the item there stays on one
        // file system.
        const QString item =
            QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/items/" + name;
        EXPECT_TRUE(QDir().mkpath(item));
        writeFileAtomically(item + "/backup.json", "{}");
        return item;
    }

    // Gives an empty string when the record is missing, which then fails the checks on its
    // content.
    static QString infoOf(const QString& name)
    {
        QFile info(trash() + "/info/" + name + ".trashinfo");
        return info.open(QIODevice::ReadOnly) ? QString::fromUtf8(info.readAll()) : QString();
    }
};

} // namespace

TEST_F(UserTrashTest, MovesAnItemWithItsRecordIntoTheHomeTrashMadePrivate)
{
    EXPECT_EQ(trash(), QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Trash");
    ASSERT_FALSE(QFileInfo::exists(trash()));
    const QString item = makeItem("A B%C");

    UserTrash::moveToTrash(item);
    EXPECT_FALSE(QFileInfo::exists(item));
    EXPECT_TRUE(QFileInfo(trash() + "/files/A B%C/backup.json").isFile());
    const QStringList record = infoOf("A B%C").split(u'\n');
    // Three lines and the empty piece after the last line end.
    ASSERT_EQ(record.size(), 4) << infoOf("A B%C").toStdString();
    EXPECT_EQ(record[0], "[Trash Info]");
    // The path is percent-encoded, so that a file manager can put the item back.
    EXPECT_EQ(record[1], "Path=" + QString::fromLatin1(QUrl::toPercentEncoding(item, "/")));
    EXPECT_TRUE(record[1].endsWith("/items/A%20B%25C"));
    EXPECT_TRUE(QDateTime::fromString(record[2].mid(QStringLiteral("DeletionDate=").size()), Qt::ISODate).isValid())
        << record[2].toStdString();
    EXPECT_EQ(record[3], "");
    // 0x0077 covers Qt's group and other bits, so any access granted beyond the owner fails.
    EXPECT_EQ(QFileInfo(trash()).permissions() & 0x0077, 0) << "the trash is made for its owner alone";

    // A second item of the same name keeps the first one.
    const QString again = makeItem("A B%C");
    UserTrash::moveToTrash(again);
    EXPECT_TRUE(QFileInfo(trash() + "/files/A B%C").isDir());
    EXPECT_TRUE(QFileInfo(trash() + "/files/A B%C.2/backup.json").isFile());
    EXPECT_TRUE(infoOf("A B%C.2").contains("Path=" + QString::fromLatin1(QUrl::toPercentEncoding(again, "/"))));
}

TEST_F(UserTrashTest, ATrashThatCannotBeUsedLeavesTheItemAndSaysWhy)
{
    struct Case
    {
        const char* name;
        std::function<void()> spoil;
    };
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const std::vector<Case> cases{
        {"a plain file in the trash's place", [&] { writeFileAtomically(trash(), "x"); }},
        {"a plain file in place of its files folder",
         [&] {
             QDir().mkpath(trash() + "/info");
             writeFileAtomically(trash() + "/files", "x");
         }},
        {"a plain file in place of its info folder",
         [&] {
             QDir().mkpath(trash() + "/files");
             writeFileAtomically(trash() + "/info", "x");
         }},
        {"a link in the trash's place",
         [&] {
             // Both subfolders exist behind the link, so the refusal must come from the link
             // itself.
             QDir().mkpath(data + "/elsewhere/files");
             QDir().mkpath(data + "/elsewhere/info");
             QFile::link(data + "/elsewhere", trash());
         }},
    };
    for (const Case& spoiled : cases) {
        SCOPED_TRACE(spoiled.name);
        // A case may leave the trash as a folder or as a plain file; the first call clears the
        // one, the second the other.
        QDir(trash()).removeRecursively();
        QFile::remove(trash());
        // Makes sure the data folder is there before the spoiling; makeItem runs only after it.
        QDir().mkpath(data);
        spoiled.spoil();
        const QString item = makeItem("backup");
        try {
            UserTrash::moveToTrash(item);
            ADD_FAILURE() << "the move was reported as done";
        } catch (const FileError& error) {
            EXPECT_TRUE(error.text().startsWith("The trash folder “")) << error.text().toStdString();
        }
        EXPECT_TRUE(QFileInfo(item + "/backup.json").isFile());
        // Fails if the move went through the link.
        EXPECT_FALSE(QFileInfo::exists(data + "/elsewhere/files/backup"));
        QDir(data + "/elsewhere").removeRecursively();
    }
}

TEST_F(UserTrashTest, ARelativeOrReadOnlyTrashIsRefused)
{
    const QString item = makeItem("backup");
    // Taken as it stands, this path would lead into the current folder, which TearDown requires to
    // be empty.
    EXPECT_THROW(UserTrash::moveToTrash(item, "Trash"), FileError);
    EXPECT_TRUE(QFileInfo(item).isDir());

    if (::geteuid() == 0)
        GTEST_SKIP() << "file permissions do not hold back the superuser";
    const QString parent = home.path() + "/locked";
    QDir().mkpath(parent);
    // The folder can be entered and listed but nothing can be created in it, so the trash cannot
    // be made.
    QFile::setPermissions(parent, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    EXPECT_THROW(UserTrash::moveToTrash(item, parent + "/Trash"), FileError);
    QFile::setPermissions(parent, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_TRUE(QFileInfo(item).isDir());
}

TEST_F(UserTrashTest, AnItemOnAnotherFileSystemIsRefusedNotCopied)
{
    QTemporaryDir memory(QStringLiteral("/dev/shm/tovalen-trash-XXXXXX"));
    if (!memory.isValid())
        GTEST_SKIP() << "no second file system at /dev/shm";
    struct stat here {}, there {};
    // stat needs the trash to exist. Equal device numbers mean one file system, where there would
    // be no boundary to refuse.
    QDir().mkpath(trash());
    ::stat(QFile::encodeName(trash()).constData(), &here);
    ::stat(QFile::encodeName(memory.path()).constData(), &there);
    if (here.st_dev == there.st_dev)
        GTEST_SKIP() << "/dev/shm is on the same file system as the home folder";
    const QString item = memory.path() + "/backup";
    writeFileAtomically(item, "x");
    try {
        UserTrash::moveToTrash(item);
        ADD_FAILURE() << "the move was reported as done";
    } catch (const FileError& error) {
        EXPECT_EQ(error.text(), "“backup” is on another drive than your trash, so it cannot be moved there.");
    }
    EXPECT_TRUE(QFileInfo(item).isFile());
    // A refused move must not leave a record without an item behind.
    EXPECT_TRUE(QDir(trash() + "/info").isEmpty());
    EXPECT_TRUE(QDir(trash() + "/files").isEmpty());
}
