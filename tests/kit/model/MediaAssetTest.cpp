/*
 * Follows a media asset from creation to decoding: the identifier made from its bytes and
 * extension, its file on disk, and its return from a saved record. A record carries only the
 * identifier and extension, so decoding takes the bytes from a separate map of source files and
 * compares the identifier they give with the recorded one. Handles share one folder, which goes
 * with the last of them, so scopes decide when a folder must still exist. One test changes TMPDIR
 * for the whole process and puts it back before it ends.
 */
#include "JsonTestDocuments.h"

#include "common/FileError.h"
#include "model/MediaAsset.h"
#include "model/Website.h"
#include "model/json/JsonReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace tovalen {
namespace {

// The standard SHA-256 test vector of "abc".
const QString abcDigest = QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");

// A new QFileInfo is made per call, so no cached answer hides a folder removed since the last
// check. A plain file at the path counts as no folder.
bool folderExists(const QString& path)
{
    return QFileInfo(path).isDir();
}

TEST(MediaAsset, IdentifierIsTheDigestAndTheStoredExtension)
{
    struct Case
    {
        QString extension;
        QString stored;
    };
    // Only the exact lower-case spellings jpg and jpeg are stored as jpg. Everything else here,
    // even JPG, gif and a null extension, becomes png, so "JPG" gives an identifier ending in
    // -png.
    const QList<Case> cases = {{"png", "png"}, {"jpg", "jpg"}, {"jpeg", "jpg"},   {"PNG", "png"},
                               {"JPG", "png"}, {"gif", "png"}, {QString(), "png"}};
    for (const Case& c : cases) {
        const MediaAsset asset("abc", c.extension);
        EXPECT_EQ(asset.id(), abcDigest + u'-' + c.stored) << c.extension.toStdString();
        EXPECT_EQ(asset.fileExtension(), c.stored);
        EXPECT_EQ(asset.filename(), asset.id() + u'.' + c.stored);
        EXPECT_EQ(asset.byteCount(), 3);
    }
}

TEST(MediaAsset, OwnsOnePrivateFileInItsOwnFolder)
{
    static const char raw[] = "\x89PNG\r\n\x1a\n with a NUL \0 inside";
    // The length is passed because the data holds a NUL, at which a plain C string would end; the
    // 1 taken off is the literal's own terminator.
    const QByteArray bytes(raw, sizeof raw - 1);
    const MediaAsset asset(bytes, QStringLiteral("png"));
    const QFileInfo folder(asset.directory());
    EXPECT_EQ(folder.absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
    EXPECT_TRUE(folder.fileName().startsWith(QStringLiteral("Tovalen-Asset-")));
    EXPECT_EQ(folder.fileName().size(), QStringLiteral("Tovalen-Asset-").size() + 36);
    struct stat info = {};
    ASSERT_EQ(::stat(QFile::encodeName(asset.directory()).constData(), &info), 0);
    // The mask drops the file type but keeps the setuid, setgid and sticky bits, so the folder
    // must have exactly rwx for its owner and nothing else.
    EXPECT_EQ(info.st_mode & 07777, 0700u);
    EXPECT_EQ(QDir(asset.directory()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{asset.filename()});
    QFile file(asset.filePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), bytes);
}

TEST(MediaAsset, EqualByIdentifierAndFolderGoesWithTheLastHolder)
{
    QString stored;
    QString dropped;
    {
        Website kept;
        {
            const MediaAsset first("same", QStringLiteral("png"));
            const MediaAsset second("same", QStringLiteral("png"));
            EXPECT_EQ(first, second);
            EXPECT_NE(first.directory(), second.directory());
            EXPECT_NE(first, MediaAsset("same", QStringLiteral("jpg")));

            Website website;
            website.assets.insert(first.id(), first);
            website.assets.insert(second.id(), second);
            ASSERT_EQ(website.assets.size(), 1);
            stored = website.assets.first().directory();
            // Both inserts use the same key, so one handle remains in the map. Which one is not
            // assumed: the folder found there is the stored one, and the other handle's folder
            // must go.
            dropped = stored == first.directory() ? second.directory() : first.directory();
            kept = website;
        }
        // The original website and the local handles are gone; the copy still holds one.
        EXPECT_TRUE(folderExists(stored));
        EXPECT_FALSE(folderExists(dropped));
    }
    // The end of the block above destroyed kept, the last handle on this folder.
    EXPECT_FALSE(folderExists(stored));
}

TEST(MediaAsset, CreationFailsWithoutAUsableTemporaryFolder)
{
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const QString plainFile = scratch.filePath(QStringLiteral("not-a-folder"));
    QFile file(plainFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // A null value means the variable was not set, which is not the same as set but empty; the
    // restore below unsets it in that case.
    const QByteArray saved = qgetenv("TMPDIR");
    for (const QString& temporary : {plainFile, scratch.filePath(QStringLiteral("missing"))}) {
        qputenv("TMPDIR", QFile::encodeName(temporary));
        EXPECT_THROW(MediaAsset("abc", QStringLiteral("png")), FileError) << temporary.toStdString();
    }
    if (saved.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", saved);
    // Nothing was left in the working directory either.
    EXPECT_TRUE(QDir::current().entryList({QStringLiteral("Tovalen-Asset-*")}, QDir::Dirs).isEmpty());
}

// Reduces a decoding to one string for the table below: the identifier on success, a fixed word
// for a corrupt file or a decoding error, and the text of another FileError, so an unexpected one
// shows in the failure message. With no files the reader gets a null pointer, which is not the
// same as an empty map.
QString decodeOutcome(const QJsonObject& record, const std::optional<MediaAsset::SourceFiles>& files)
{
    try {
        const MediaAsset asset = MediaAsset::fromJson(JsonReader(record, files ? &*files : nullptr));
        return asset.id();
    } catch (const FileError& error) {
        return error.code() == FileError::ReadCorruptFile ? QStringLiteral("corrupt-file") : error.text();
    } catch (const JsonDecodingError&) {
        return QStringLiteral("decoding error");
    }
}

TEST(MediaAsset, RecordTakesItsBytesFromTheSourceFilesAndIsChecked)
{
    const QString id = abcDigest + QStringLiteral("-png");
    const QJsonObject record{{"id", id}, {"fileExtension", "png"}};
    const MediaAsset::SourceFiles good{{id + QStringLiteral(".png"), "abc"}};
    EXPECT_EQ(MediaAsset("abc", QStringLiteral("png")).toJson(), record);

    struct Case
    {
        const char* name;
        QJsonObject record;
        std::optional<MediaAsset::SourceFiles> files;
        QString outcome;
    };
    const QString jpgID = abcDigest + QStringLiteral("-jpg");
    // The source file is looked up under the identifier plus the extension as the record spells
    // it, while the check uses the normalised one. So PNG needs a file ending in .PNG and still
    // gives -png; JPG also normalises to png and cannot match an identifier ending in -jpg.
    const QList<Case> cases = {
        {"good", record, good, id},
        {"no source files", record, std::nullopt, "corrupt-file"},
        {"file missing", record, MediaAsset::SourceFiles{{"other.png", "abc"}}, "corrupt-file"},
        {"bytes changed", record, MediaAsset::SourceFiles{{id + ".png", "abd"}}, "corrupt-file"},
        {"extension differs from the identifier", QJsonObject{{"id", id}, {"fileExtension", "jpg"}},
         MediaAsset::SourceFiles{{id + ".jpg", "abc"}}, "corrupt-file"},
        // Any spelling of the extension that gives the recorded identifier.
        {"upper-case PNG", QJsonObject{{"id", id}, {"fileExtension", "PNG"}},
         MediaAsset::SourceFiles{{id + ".PNG", "abc"}}, id},
        {"jpeg for jpg", QJsonObject{{"id", jpgID}, {"fileExtension", "jpeg"}},
         MediaAsset::SourceFiles{{jpgID + ".jpeg", "abc"}}, jpgID},
        {"upper-case JPG is not jpg", QJsonObject{{"id", jpgID}, {"fileExtension", "JPG"}},
         MediaAsset::SourceFiles{{jpgID + ".JPG", "abc"}}, "corrupt-file"},
        {"upper-case PNG naming another file", QJsonObject{{"id", id}, {"fileExtension", "PNG"}}, good,
         "corrupt-file"},
        {"id missing", QJsonObject{{"fileExtension", "png"}}, good, "decoding error"},
        {"extension null", QJsonObject{{"id", id}, {"fileExtension", QJsonValue()}}, good, "decoding error"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(decodeOutcome(c.record, c.files), c.outcome) << c.name;
}

TEST(MediaAsset, ADocumentWithAnUpperCaseExtensionOpensAndWritesTheStoredForm)
{
    const MediaAsset abc("abc", QStringLiteral("png"));
    const QJsonObject record{{"id", abc.id()}, {"fileExtension", "PNG"}};
    const QJsonObject document =
        testing::withValue(testing::minimalDocument(), {"assets"}, QJsonObject{{abc.id(), record}});
    const MediaAsset::SourceFiles files{{abc.id() + ".PNG", "abc"}};
    EXPECT_EQ(testing::decodingOutcome(document, files), "ok");

    const MediaAsset decoded = MediaAsset::fromJson(JsonReader(record, &files));
    EXPECT_EQ(decoded.fileExtension(), "png");
    EXPECT_EQ(decoded.toJson(), abc.toJson());
}

TEST(MediaAsset, AssetsMapKeyMustBeTheRecordsOwnIdentifier)
{
    const MediaAsset abc("abc", QStringLiteral("png"));
    const MediaAsset other("other", QStringLiteral("png"));
    const MediaAsset::SourceFiles files{{abc.filename(), "abc"}, {other.filename(), "other"}};
    const QJsonObject honest =
        testing::withValue(testing::minimalDocument(), {"assets"}, QJsonObject{{abc.id(), abc.toJson()}});
    EXPECT_EQ(testing::decodingOutcome(honest, files), "ok");
    // The favicon names "other", but the record under that name holds "abc".
    QJsonObject swapped =
        testing::withValue(testing::minimalDocument(), {"assets"}, QJsonObject{{other.id(), abc.toJson()}});
    // The record and its bytes agree with each other and the favicon names a key that exists, so
    // the wrong key is the one thing left to refuse.
    swapped = testing::withValue(swapped, {"faviconAssetID"}, other.id());
    EXPECT_EQ(testing::decodingOutcome(swapped, files), "corrupt-file");
}

} // namespace
} // namespace tovalen
