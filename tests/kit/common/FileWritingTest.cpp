/*
 * Checks the file writers and copiers in a real temporary folder, both for what a success leaves
 * on disk and for what a failure leaves untouched. Several tests run the same expectations over
 * the table of writers, and compare the folder's entries to reveal stray files. A full disk is
 * imitated by a child process with a limit on file size, whose error comes back as text. Each test
 * has a fixture, and so a folder, of its own.
 */
#include "common/FileWriting.h"

#include "FileSizeLimitedChild.h"
#include "common/FileError.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <sys/stat.h>

using namespace tovalen;
using tovalen::test::runWithFileSizeLimit;

namespace {

class FileWriting : public ::testing::Test
{
protected:
    QTemporaryDir folder;

    QString path(const QString& name) const { return folder.filePath(name); }
    QStringList entries() const
    {
        // Hidden entries are included so that a leftover temporary file with a leading dot shows
        // too. The list is sorted by name, which lets tests compare it with a fixed one.
        return QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    static QByteArray contents(const QString& path)
    {
        QFile file(path);
        // The marker tells a file that cannot be opened from an empty one.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
    }
    static mode_t permissions(const QString& path)
    {
        // Looks at a link itself, not at its target. If the call fails, the zeroed structure makes
        // the result 0.
        struct stat info = {};
        ::lstat(QFile::encodeName(path).constData(), &info);
        return info.st_mode & 07777;
    }
};

using Writer = std::function<void(const QString& path, QByteArrayView bytes)>;

struct WriterCase
{
    const char* name;
    Writer write;
    // Whether the writer may take the place of an existing file; tests put earlier contents in
    // place only for those that do.
    bool replaces;
};

const std::vector<WriterCase> writers = {
    {"atomic", [](const QString& p, QByteArrayView b) { writeFileAtomically(p, b); }, true},
    {"synced",
     [](const QString& p, QByteArrayView b) {
         writeFileAtomically(p, b, {0666, true});
     },
     true},
    {"new", [](const QString& p, QByteArrayView b) { writeNewFile(p, b); }, false},
};

// The code and text of the FileError that `work` throws in a child whose files may
// not grow past 64 bytes, as on a full disk; "" when it succeeds.
QString failureOnAFullDisk(const std::function<void()>& work)
{
    // The error is caught inside the child and turned into a string, since an exception cannot
    // cross from one process to another.
    return runWithFileSizeLimit(64, [&]() -> QString {
        try {
            work();
        } catch (const FileError& error) {
            return QString::number(error.code()) + u' ' + error.text();
        }
        return QString();
    });
}

} // namespace

// Small writes are where a write buffer hid the failure until after "success".
TEST_F(FileWriting, AWriteOnAFullDiskFailsWithTheCauseAndLeavesNoTrace)
{
    for (const WriterCase& writer : writers) {
        SCOPED_TRACE(writer.name);
        // The writers share the test's folder, so it is emptied for each. A site.json left by the
        // one before would make the new-file writer fail because the name is taken, not because
        // the disk is full.
        QDir(folder.path()).removeRecursively();
        QDir().mkpath(folder.path());
        const QByteArray previous = "previous contents";
        // Written outside the child, where the size limit does not apply.
        if (writer.replaces)
            writeNewFile(path("site.json"), previous);
        const QStringList before = entries();

        const QString error =
            failureOnAFullDisk([&] { writer.write(path("site.json"), QByteArray(2000, 'x')); });

        // The code says that space ran out, while the text carries the system's own cause: passing
        // a file size limit is reported as "File too large".
        EXPECT_EQ(error, QString::number(FileError::WriteOutOfSpace) +
                             QStringLiteral(" The file “site.json” couldn’t be saved: File too large"));
        EXPECT_EQ(entries(), before);
        if (writer.replaces) {
            EXPECT_EQ(contents(path("site.json")), previous);
        }
    }
}

// Long contents are handed to the system in pieces: every byte lands at its place, for
// sizes just under the length from which they are cut, at it, and a few pieces and a
// bit beyond.
TEST_F(FileWriting, ALongTextIsWrittenWhole)
{
    constexpr qsizetype mebibyte = qsizetype(1) << 20;
    for (const qsizetype size : {64 * mebibyte - 1, 64 * mebibyte, 82 * mebibyte + 7}) {
        SCOPED_TRACE(size);
        // Left unfilled because the loop below sets every byte.
        QByteArray bytes(size, Qt::Uninitialized);
        // Bytes that tell their places apart, so that a piece written at the wrong
        // place shows.
        for (qsizetype at = 0; at < size; ++at)
            bytes[at] = char((at * 2654435761u) >> 13);
        for (const WriterCase& writer : writers) {
            SCOPED_TRACE(writer.name);
            // The new-file writer refuses a name that exists, so the file of the previous writer
            // has to go first.
            QFile::remove(path("big.json"));
            writer.write(path("big.json"), bytes);
            const QByteArray written = contents(path("big.json"));
            EXPECT_EQ(written.size(), size);
            // Compared as a truth value so that a mismatch does not print tens of megabytes.
            EXPECT_TRUE(written == bytes);
        }
    }
}

TEST_F(FileWriting, AReplacedFileKeepsItsPermissionsAndANewOneFollowsTheUmask)
{
    writeNewFile(path("kept"), "old");
    // Differs from the 0644 that a new file gets under the common mask 022, so permissions lost in
    // the replacement would show.
    ASSERT_EQ(::chmod(QFile::encodeName(path("kept")).constData(), 0640), 0);
    writeFileAtomically(path("kept"), "new");
    EXPECT_EQ(contents(path("kept")), "new");
    EXPECT_EQ(permissions(path("kept")), 0640u);

    // The mask belongs to the whole process, so it is put back right after the two writes, before
    // any expectation.
    const mode_t previousMask = ::umask(027);
    writeFileAtomically(path("fresh"), "a");
    writeNewFile(path("private"), "b", {0600, false});
    ::umask(previousMask);
    // 0640 is 0666 without the bits of 027. The 0600 asked for below has none of those bits, so it
    // stays as it is.
    EXPECT_EQ(permissions(path("fresh")), 0640u);
    EXPECT_EQ(permissions(path("private")), 0600u);
    EXPECT_EQ(entries(), QStringList({"fresh", "kept", "private"}));
}

TEST_F(FileWriting, ALinkIsReplacedNotFollowedAndANewFileNeverOverwrites)
{
    writeNewFile(path("target"), "elsewhere");
    // A relative target is resolved from the link's own folder, so this points at the file written
    // above.
    ASSERT_EQ(::symlink("target", QFile::encodeName(path("link")).constData()), 0);
    writeFileAtomically(path("link"), "written");
    EXPECT_EQ(contents(path("target")), "elsewhere");
    EXPECT_EQ(contents(path("link")), "written");
    EXPECT_FALSE(QFileInfo(path("link")).isSymLink());

    // A name can be taken by a file or by a link that leads nowhere. A check that follows links
    // would call the second one free.
    for (const QString& taken : {QStringLiteral("target"), QStringLiteral("dangling")}) {
        SCOPED_TRACE(taken.toStdString());
        if (taken == u"dangling") {
            ASSERT_EQ(::symlink("nowhere", QFile::encodeName(path(taken)).constData()), 0);
        }
        try {
            writeNewFile(path(taken), "over");
            // Reached only when nothing was thrown; it records the failure and lets the loop go
            // on.
            ADD_FAILURE() << "no error";
        } catch (const FileError& error) {
            EXPECT_EQ(error.code(), FileError::WriteFileExists);
            EXPECT_TRUE(error.text().contains(taken)) << error.text().toStdString();
        }
    }
    EXPECT_EQ(contents(path("target")), "elsewhere");
    // Would exist if the write had gone through the dangling link.
    EXPECT_FALSE(QFileInfo::exists(path("nowhere")));
}

TEST_F(FileWriting, AMissingFolderIsAFailureNamingTheFile)
{
    for (const WriterCase& writer : writers) {
        SCOPED_TRACE(writer.name);
        try {
            // The folder "missing" is never created, and the message is expected to name the last
            // part of the path only.
            writer.write(path("missing/site.json"), "x");
            ADD_FAILURE() << "no error";
        } catch (const FileError& error) {
            EXPECT_EQ(error.text(), "The file “site.json” couldn’t be saved: No such file or directory");
        }
    }
}

TEST_F(FileWriting, ACopyOnAFullDiskFailsWithTheCauseAndLeavesNoTrace)
{
    // Both files are made before the limit applies. The copy of 2000 bytes then passes 64 bytes
    // inside the child, with a destination in place that must survive.
    writeNewFile(path("source"), QByteArray(2000, 's'));
    writeNewFile(path("site.json"), "previous contents");
    const QStringList before = entries();

    const QString error = failureOnAFullDisk([&] {
        copyFileAtomically(path("source"), path("site.json"), {0666, true});
    });

    EXPECT_EQ(error, QString::number(FileError::WriteOutOfSpace) +
                         QStringLiteral(" The file “site.json” couldn’t be saved: File too large"));
    EXPECT_EQ(entries(), before);
    EXPECT_EQ(contents(path("site.json")), "previous contents");
}

TEST_F(FileWriting, ACopyKeepsTheBytesAndHolesOfASparseFileAndNeverFollowsALink)
{
    const qint64 size = qint64(64) << 20;
    {
        // The inner scope closes the file, which flushes what QFile still buffers before the copy
        // reads it.
        QFile source(path("sparse"));
        ASSERT_TRUE(source.open(QIODevice::WriteOnly));
        // Sets the length without writing, so whatever is not written below stays a hole that
        // reads as zeros.
        ASSERT_EQ(::ftruncate(source.handle(), off_t(size)), 0);
        // Data at the very start, in the middle at 20 MiB and in the last three bytes, so that a
        // copier skipping holes has to get both ends and the gaps between right.
        for (const auto& [offset, bytes] : {std::pair<qint64, QByteArray>{0, "start"},
                                            {qint64(20) << 20, QByteArray(300000, 'm')},
                                            {size - 3, "end"}}) {
            ASSERT_TRUE(source.seek(offset));
            ASSERT_EQ(source.write(bytes), bytes.size());
        }
    }
    copyFileAtomically(path("sparse"), path("copy"));
    QFile original(path("sparse"));
    QFile copy(path("copy"));
    ASSERT_TRUE(original.open(QIODevice::ReadOnly) && copy.open(QIODevice::ReadOnly));
    ASSERT_EQ(copy.size(), size);
    // Compares one MiB at a time, 64 rounds in all, so that memory stays small and a failure names
    // its offset.
    for (qint64 at = 0; at < size; at += 1 << 20)
        ASSERT_EQ(copy.read(1 << 20), original.read(1 << 20)) << "at " << at;
    struct stat sparse = {}, copied = {};
    ASSERT_EQ(::stat(QFile::encodeName(path("sparse")).constData(), &sparse), 0);
    ASSERT_EQ(::stat(QFile::encodeName(path("copy")).constData(), &copied), 0);
    // Blocks count 512 bytes each, so 2048 of them make one MiB. A copy with its holes filled
    // would take about 131072 blocks and fail here.
    EXPECT_LE(copied.st_blocks, sparse.st_blocks + 2048); // within a MiB of the original's room

    ASSERT_EQ(::symlink("sparse", QFile::encodeName(path("link")).constData()), 0);
    try {
        copyFileAtomically(path("link"), path("copy"));
        ADD_FAILURE() << "no error";
    } catch (const FileError& error) {
        EXPECT_EQ(error.code(), FileError::ReadUnsupportedItem);
    }
    EXPECT_EQ(copy.size(), size);
    EXPECT_EQ(entries(), QStringList({"copy", "link", "sparse"}));
}

TEST_F(FileWriting, AHashingCopyGivesTheDigestOfEveryByteOrLeavesNothing)
{
    // A sparse source: its holes are part of the digest.
    const qint64 size = qint64(3) << 20;
    {
        QFile source(path("sparse"));
        ASSERT_TRUE(source.open(QIODevice::WriteOnly));
        ASSERT_EQ(::ftruncate(source.handle(), off_t(size)), 0);
        ASSERT_TRUE(source.seek(size / 2));
        ASSERT_EQ(source.write("middle"), 6);
    }
    // The expected contents in full, with zeros where the source has holes, as a reader of the
    // sparse file sees them.
    QByteArray whole(size, '\0');
    whole.replace(size / 2, 6, "middle");
    ASSERT_EQ(::symlink("sparse", QFile::encodeName(path("link")).constData()), 0);
    writeNewFile(path("taken"), "taken");

    struct Case
    {
        const char* name;
        QString from;
        QString to;
        // The largest size accepted, inclusive: the source of 3145728 bytes passes with that limit
        // and fails with 3145727.
        qint64 maximum;
        // The expected error code, or nothing when the copy should succeed.
        std::optional<int> failure;
    };
    const Case cases[] = {
        {"copied", path("sparse"), path("copy"), size, std::nullopt},
        {"too large", path("sparse"), path("copy"), size - 1, FileError::ReadTooLarge},
        {"a link", path("link"), path("copy"), size, FileError::ReadUnsupportedItem},
        {"no source", path("missing"), path("copy"), size, FileError::ReadNoSuchFile},
        {"the name is taken", path("sparse"), path("taken"), size, FileError::WriteFileExists},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            const CopiedFileDigest copied = copyToNewFileHashing(c.from, c.to, c.maximum);
            // Catches a row that should have failed but did not throw. The handler below covers
            // the reverse, as a code never equals an empty optional.
            EXPECT_FALSE(c.failure);
            EXPECT_EQ(copied.size, size);
            EXPECT_EQ(
                copied.sha256,
                QString::fromLatin1(QCryptographicHash::hash(whole, QCryptographicHash::Sha256).toHex()));
            EXPECT_EQ(contents(c.to), whole);
            // Frees the name for the next rows and brings the folder back to the three entries
            // expected after every case.
            QFile::remove(c.to);
        } catch (const FileError& error) {
            EXPECT_EQ(std::optional<int>(error.code()), c.failure) << error.text().toStdString();
        }
        EXPECT_EQ(entries(), QStringList({"link", "sparse", "taken"}));
        EXPECT_EQ(contents(path("taken")), "taken");
    }
}

TEST_F(FileWriting, AFileOfTheLongestNameIsWrittenAndReplacedAndCopied)
{
    // 250 letters and the five of ".json" make 255 bytes, the longest name that common Linux file
    // systems take. A temporary name made by adding to this one would be too long.
    const QString name = QString(255 - 5, u'n') + QStringLiteral(".json");
    ASSERT_EQ(QFile::encodeName(name).size(), 255);
    writeFileAtomically(path(name), "first");
    // The second write covers replacing, where the first covered creating; the copy below replaces
    // the same name once more.
    writeFileAtomically(path(name), "second");
    EXPECT_EQ(contents(path(name)), "second");
    writeFileAtomically(path("source"), "copied");
    copyFileAtomically(path("source"), path(name));
    EXPECT_EQ(contents(path(name)), "copied");
    EXPECT_EQ(entries(), QStringList({name, "source"}));
}
