#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QString>
#include <QtGlobal>
#include <memory>

namespace tovalen {

class JsonReader;
class JsonWriter;

// An image of the website. Copies of a MediaAsset share one file in a private
// temporary folder, so copying a website never copies image bytes; the folder is
// removed when the last copy goes away. Equal assets have equal identifiers.
class MediaAsset
{
public:
    // Image bytes by file name: where decoding takes the bytes of an asset record,
    // since the JSON holds only the identifier and the extension.
    using SourceFiles = QHash<QString, QByteArray>;

    // "jpg" for exactly "jpg" or "jpeg"; every other extension is stored as "png".
    // Throws FileError when the folder or the file cannot be written.
    MediaAsset(const QByteArray& data, const QString& fileExtension);

    // Lower-case hexadecimal SHA-256 of the bytes, "-" and the extension.
    const QString& id() const { return m_storage->id; }
    const QString& fileExtension() const { return m_storage->fileExtension; }
    qint64 byteCount() const { return m_storage->byteCount; }
    // The image file: the asset's folder followed by filename().
    QString filePath() const;
    QString directory() const { return m_storage->directory; }
    // The identifier, "." and the extension; also the name in a package's assets folder.
    QString filename() const { return id() + u'.' + fileExtension(); }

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
    struct Storage
    {
        QString id;
        QString fileExtension;
        qint64 byteCount = 0;
        QString directory;
        ~Storage();
    };
    std::shared_ptr<const Storage> m_storage;
};

} // namespace tovalen
