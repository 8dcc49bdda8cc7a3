#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QString>
#include <QtGlobal>
#include <memory>
#include <optional>

namespace tovalen {

class JsonReader;
class JsonWriter;
class MediaAssetSource;

// An image of the website. Copies of a MediaAsset share one file in a private
// temporary folder, so copying a website never copies image bytes; the folder is
// removed when the last copy goes away. Equal assets have equal identifiers.
class MediaAsset
{
public:
    // Image files by name: where decoding takes the contents of an asset record,
    // since the JSON holds only the identifier and the extension.
    using SourceFiles = QHash<QString, MediaAssetSource>;

    // "jpg" for exactly "jpg" or "jpeg"; every other extension is stored as "png".
    // Throws FileError when the folder or the file cannot be written.
    MediaAsset(const QByteArray& data, const QString& fileExtension);

    // The asset of the image file at `path`, streamed into the asset's folder while
    // its digest is worked out, so that a picture is never held in memory whole.
    // Throws FileError, FileError::tooLarge for a file of more than `maximumBytes`.
    static MediaAsset copiedFrom(const QString& path, const QString& fileExtension, qint64 maximumBytes);

    // Lower-case hexadecimal SHA-256 of the bytes, "-" and the extension.
    const QString& id() const { return m_storage->id; }
    const QString& fileExtension() const { return m_storage->fileExtension; }
    qint64 byteCount() const { return m_storage->byteCount; }
    // The image file: the asset's folder followed by filename().
    QString filePath() const;
    QString directory() const { return m_storage->directory; }
    // The identifier, "." and the extension; also the name in a package's assets folder.
    QString filename() const { return id() + u'.' + fileExtension(); }
    // The digest part of the identifier: the SHA-256 of the file's bytes.
    QString sha256() const { return id().left(id().indexOf(u'-')); }
    // The file the bytes were copied from (a package's picture file, for an asset
    // that copiedFrom made); empty for an asset made of bytes.
    const QString& sourcePath() const { return m_storage->sourcePath; }
    // Whether the file at filePath() is there with byteCount() bytes: a cleaner of the
    // temporary folder may remove it while the asset lives.
    bool hasFile() const;
    // Makes the file at filePath() again, once it has gone, from a copy of the file at
    // `path` that holds the same bytes, as the digest proves; nothing is made of any
    // other file. Returns whether the file is there afterwards. Safe to call from any
    // thread; failures only return false.
    bool restoreFileFrom(const QString& path) const;

    // Keeps the file at filePath() where it is for as long as it is held, also once
    // every copy of the asset has gone (a document's tree copies files from there).
    std::shared_ptr<const void> fileKeeper() const { return m_storage; }

    // The record {"id", "fileExtension"}. Reading creates the asset from the reader's
    // source file named by the record and throws FileError::corruptFile() when there
    // is no such file or the bytes, with the recorded extension, do not give the
    // recorded identifier.
    static MediaAsset fromJson(const JsonReader& reader);
    QJsonObject toJson() const;
    void writeJson(JsonWriter& writer) const;

    bool operator==(const MediaAsset& other) const { return id() == other.id(); }

    // The copies of the user's images that a process ended by SIGKILL or a crash
    // left in the temporary folder: removed at start-up, when their owner no longer runs.
    static void removeFoldersOfEndedProcesses();
    // The folders of this process, removed when it has to end at once: the assets
    // still holding them must not be used afterwards. Safe to call from any thread.
    static void removeFoldersOfThisProcess();

private:
    MediaAsset() = default;
    struct Storage
    {
        QString id;
        QString fileExtension;
        qint64 byteCount = 0;
        QString directory;
        QString sourcePath;
        ~Storage();
    };
    std::shared_ptr<const Storage> m_storage;
};

// What one image file beside the JSON holds, for MediaAsset::fromJson: its bytes, or
// the asset that the package reader already streamed it into.
class MediaAssetSource
{
public:
    MediaAssetSource() = default;
    MediaAssetSource(QByteArray bytes) : m_bytes(std::move(bytes)) {}
    MediaAssetSource(const char* bytes) : m_bytes(bytes) {}
    MediaAssetSource(MediaAsset copied) : m_copied(std::move(copied)) {}

    // The asset of these contents as a file with `fileExtension`; a copy already made
    // took its extension from the name of the file it was made of. Throws FileError.
    MediaAsset asset(const QString& fileExtension) const
    {
        return m_copied ? *m_copied : MediaAsset(m_bytes, fileExtension);
    }

private:
    QByteArray m_bytes;
    std::optional<MediaAsset> m_copied;
};

} // namespace tovalen
