/*
 * Checks, on real files in a temporary folder, how a website folder becomes the list of files to
 * publish and how that list shrinks to what changed. PublishPlan::files walks the folder and gives
 * relative paths, sizes and digests in upload order, or throws and gives no list at all.
 * PublishPlan::changed then compares digests with a history map, without touching the disk. The
 * last test checks that a list entry survives its JSON form.
 */
#include "publish/PublishPlan.h"
#include "common/CancelledError.h"
#include "common/FileError.h"
#include "common/Sha256.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

using namespace tovalen;

namespace {

class PublishPlanTest : public ::testing::Test
{
protected:
    QTemporaryDir temporary;

    QString path(const QString& relative) const { return temporary.filePath(relative); }

    // The bytes reach the disk when the local QFile is destroyed on return.
    void write(const QString& relative, const QByteArray& bytes) const
    {
        const QString target = path(relative);
        QDir().mkpath(QFileInfo(target).path());
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << qPrintable(target);
        file.write(bytes);
    }

    // A file whose path is given as bytes, made with the folders it lies in.
    void writeRawName(const QByteArray& relative) const
    {
        const QByteArray root = QFile::encodeName(temporary.path());
        // Makes the folders above the file in turn: "assets", then "assets/sub\xC3". The result of
        // mkdir is not looked at, since a folder may exist already; a real failure shows in open()
        // below.
        for (qsizetype slash = relative.indexOf('/'); slash >= 0; slash = relative.indexOf('/', slash + 1))
            ::mkdir(QByteArray(root + '/' + relative.left(slash)).constData(), 0700);
        const int fd =
            ::open(QByteArray(root + '/' + relative).constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        ASSERT_GE(fd, 0) << relative.toStdString();
        ::close(fd);
    }

    QStringList listedPaths() const
    {
        QStringList paths;
        for (const PublishFile& file : PublishPlan::files(temporary.path()))
            paths << file.path;
        return paths;
    }

    void expectNoPermission() const
    {
        try {
            PublishPlan::files(temporary.path());
            FAIL() << "the listing went through";
        } catch (const FileError& error) {
            EXPECT_EQ(error.code(), FileError::ReadNoPermission);
        }
    }
};

TEST_F(PublishPlanTest, OrdersAssetsBeforePagesByScalarValues)
{
    const QStringList names = {
        "index.html", "about.html", "styles.css", "favicon-32.png", "assets/b.png", "assets/A.png",
        "notes.HTML", "assets-old.png", "assets/a.png", "Zebra.png", "apple.png", "page.htm",
        // U+FF5A (fullwidth z) before U+1D49C: UTF-16 code units would put the surrogates first.
        QString::fromUtf8("\xef\xbd\x9a.png"), QString::fromUtf8("\xf0\x9d\x92\x9c.png"),
        QString::fromUtf8("\xf0\x9d\x92\x9c.html"), QString::fromUtf8("\xef\xbd\x9a.html")};
    for (const QString& name : names)
        write(name, name.toUtf8());

    // Files ending in lowercase .html come last as pages, while notes.HTML and page.htm sort among
    // the assets. Within a group plain scalar order holds: "Z" (0x5A) before "a" (0x61), and
    // "assets-old.png" before "assets/A.png" because "-" is 0x2D and "/" is 0x2F.
    const QStringList expected = {"Zebra.png",
                                  "apple.png",
                                  "assets-old.png",
                                  "assets/A.png",
                                  "assets/a.png",
                                  "assets/b.png",
                                  "favicon-32.png",
                                  "notes.HTML",
                                  "page.htm",
                                  "styles.css",
                                  QString::fromUtf8("\xef\xbd\x9a.png"),
                                  QString::fromUtf8("\xf0\x9d\x92\x9c.png"),
                                  "about.html",
                                  "index.html",
                                  QString::fromUtf8("\xef\xbd\x9a.html"),
                                  QString::fromUtf8("\xf0\x9d\x92\x9c.html")};
    EXPECT_EQ(listedPaths(), expected);
}

TEST_F(PublishPlanTest, ComparesComposedForms)
{
    // "é" written decomposed sorts by its composed scalar U+00E9, after "z".
    const QString decomposed = QString::fromUtf8("e\xcc\x81.png");
    write(decomposed, "x");
    write("z.png", "y");
    write("f.png", "w");
    // By its raw scalars the name would begin with "e" and come first; composed, 0xE9 is above "z"
    // at 0x7A. The listed path keeps the decomposed form it was written with.
    EXPECT_EQ(listedPaths(), QStringList({"f.png", "z.png", decomposed}));
}

TEST_F(PublishPlanTest, RecordsSizesDigestsAndRelativePaths)
{
    // 17 bytes past 3 MiB, so reading in power-of-two blocks ends with a short one. The pattern
    // repeats every 251 bytes and so does not line up with such blocks. The index must be wider
    // than 32 bits, as i * 7919 reaches about 24.9 billion.
    QByteArray large(3 * 1024 * 1024 + 17, Qt::Uninitialized);
    for (qsizetype i = 0; i < large.size(); ++i)
        large[i] = char((i * 7919) % 251);
    write("empty.txt", QByteArray());
    write(".htaccess", "Options -Indexes\n");
    write("assets/icons/x.png", large);

    const QList<PublishFile> files = PublishPlan::files(temporary.path());
    // A dot file is listed too. The empty file's digest is written out, so that row does not lean
    // on sha256Hex.
    const QList<PublishFile> expected = {
        {".htaccess", 17, sha256Hex("Options -Indexes\n")},
        {"assets/icons/x.png", large.size(), sha256Hex(large)},
        {"empty.txt", 0, "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
    };
    EXPECT_EQ(files, expected);
}

TEST_F(PublishPlanTest, EmptyFoldersGiveAnEmptyListAndOtherItemsAreSkipped)
{
    QDir(temporary.path()).mkpath("a/b/c");
    QDir(temporary.path()).mkpath("d");
    // Opening a pipe for reading waits for a writer, so a listing that opened this one would hang
    // instead of failing.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("d/pipe")).constData(), 0600), 0);
    EXPECT_TRUE(PublishPlan::files(temporary.path()).isEmpty());
}

TEST_F(PublishPlanTest, RefusesEverySymbolicLink)
{
    struct Case
    {
        const char* link;
        const char* target;
    };
    // The ".." link leads from assets back to the root, where a walk that followed it would go in
    // circles. The dangling one shows that a link is refused wherever it leads.
    const Case cases[] = {
        {"inside.html", "index.html"},    // to a file inside the folder
        {"assets/folder", ".."},          // to a folder
        {"deep/er/dangling", "/nowhere"}, // to nothing
        {"outside", "/etc/hostname"},     // out of the folder
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        QDir(temporary.path()).removeRecursively();
        QDir().mkpath(temporary.path());
        write("index.html", "<p>");
        QDir().mkpath(QFileInfo(path(c.link)).path());
        ASSERT_TRUE(QFile::link(c.target, path(c.link)));
        expectNoPermission();
    }
}

TEST_F(PublishPlanTest, ANameThatIsNotUTF8StopsTheListingAndIsNamed)
{
    struct Case
    {
        const char* name;
        QList<QByteArray> files;
        QStringList shownAs; // the error names one of these
    };
    // E2 82 is the start of a three-byte character and is escaped byte by byte, while C3 A9 is a
    // whole "é" and stays readable. A lenient decoder would read C0 AF as "/". In these literals
    // the character after a hex escape must not be a hex digit, or the escape would take it in.
    const Case cases[] = {
        {"two names that would decode alike",
         {"bad\xFF.png", "bad\xFE.png"},
         {"bad\\xFF.png", "bad\\xFE.png"}},
        {"a folder's name", {"assets/sub\xC3/photo.png"}, {"assets/sub\\xC3"}},
        {"whole characters beside a cut one", {"caf\xC3\xA9-\xE2\x82.css"}, {"caf\u00E9-\\xE2\\x82.css"}},
        {"an overlong slash", {"a\xC0\xAF.html"}, {"a\\xC0\\xAF.html"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write("index.html", "<p>");
        for (const QByteArray& file : c.files)
            writeRawName(file);
        try {
            PublishPlan::files(temporary.path());
            // Not FAIL(), which would return and skip the cleanup that the next case needs.
            ADD_FAILURE() << "the listing went through";
        } catch (const FileError& error) {
            EXPECT_EQ(error.code(), FileError::ReadInvalidFileName);
            // A folder gives its entries in no fixed order, so either of two bad names may be the
            // one reported.
            QStringList texts;
            for (const QString& shown : c.shownAs)
                texts << u"The file “" + shown + u"” can’t be used because its name isn’t valid UTF-8.";
            EXPECT_TRUE(texts.contains(error.text())) << error.text().toStdString();
        }
        // Qt cannot name these files to remove them; the standard library takes bytes.
        for (const std::filesystem::directory_entry& entry :
             std::filesystem::directory_iterator(QFile::encodeName(temporary.path()).toStdString()))
            std::filesystem::remove_all(entry.path());
    }
}

TEST_F(PublishPlanTest, FollowsLinksInTheRootsOwnPath)
{
    write("site/index.html", "<p>");
    ASSERT_TRUE(QFile::link(path("site"), path("alias")));
    // The root itself may be reached through a link. Paths come out relative to it, with nothing
    // of "alias/./" in them.
    const QList<PublishFile> files = PublishPlan::files(path("alias/./"));
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(files[0].path, "index.html");
}

TEST_F(PublishPlanTest, FailsForAMissingFolderAndWhenCancelled)
{
    try {
        PublishPlan::files(path("missing"));
        FAIL() << "a missing folder was listed";
    } catch (const FileError& error) {
        EXPECT_EQ(error.code(), FileError::ReadUnknown);
    }

    write("index.html", "<p>");
    CancellationToken cancellation;
    // Cancelled before the call, so even a one-file listing has to look at the token.
    cancellation.cancel();
    EXPECT_THROW(PublishPlan::files(temporary.path(), cancellation), CancelledError);
}

TEST(PublishPlanChanged, KeepsFilesMissingFromTheHistoryOrWithAnotherDigest)
{
    const QList<PublishFile> files = {{"b.css", 1, "11"}, {"a.png", 2, "22"}, {"index.html", 3, "33"}};
    struct Case
    {
        const char* name;
        PublishHistoryMap history;
        QStringList expected;
    };
    // "B.css" does not stand for "b.css", and "11 " with a space is not "11". The result keeps the
    // order of the input, b.css before a.png, and is not sorted again.
    const Case cases[] = {
        {"empty history", {}, {"b.css", "a.png", "index.html"}},
        {"equal history", {{"b.css", "11"}, {"a.png", "22"}, {"index.html", "33"}}, {}},
        {"one digest differs", {{"b.css", "11"}, {"a.png", "2x"}, {"index.html", "33"}}, {"a.png"}},
        {"paths missing, extra entries ignored",
         {{"a.png", "22"}, {"old.html", "44"}, {"B.css", "11"}},
         {"b.css", "index.html"}},
        {"digest compared exactly", {{"b.css", "11 "}, {"a.png", "22"}, {"index.html", "33"}}, {"b.css"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList paths;
        for (const PublishFile& file : PublishPlan::changed(files, c.history))
            paths << file.path;
        EXPECT_EQ(paths, c.expected);
    }
}

TEST(PublishFileJson, RoundTripsAndRefusesMissingOrMistypedKeys)
{
    // 5000000000 does not fit in 32 bits but is below 2^53, so a JSON number held as a double
    // keeps it exact.
    const PublishFile file{"assets/a b.png", 5000000000, QString(64, u'a')};
    EXPECT_EQ(PublishFile::fromJson(file.toJson()), file);

    const QJsonObject valid = file.toJson();
    QJsonObject extra = valid;
    extra["more"] = true;
    EXPECT_EQ(PublishFile::fromJson(extra), file);

    // A null value here is a mark to remove the key; the others replace it with a wrong type, or
    // with a byte count that is not whole.
    const std::pair<const char*, QJsonValue> faults[] = {
        {"path", QJsonValue()}, {"bytes", QJsonValue()}, {"digest", QJsonValue()}, {"path", 3},
        {"bytes", "3"},         {"bytes", 1.5},          {"digest", QJsonArray()}};
    for (const auto& [key, value] : faults) {
        QJsonObject broken = valid;
        if (value.isNull())
            broken.remove(key);
        else
            broken[key] = value;
        SCOPED_TRACE(key);
        EXPECT_THROW(PublishFile::fromJson(broken), FileError);
    }
    EXPECT_THROW(PublishFile::fromJson(QJsonArray()), FileError);
}

} // namespace
