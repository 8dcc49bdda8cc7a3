/*
 * Copies a destination's remote files into local backups and finds finished ones again. capture
 * fills a pending folder through one Capture object, which runs curl for listings and files, and
 * finish then writes the record and renames the folder into place. The listings fetched so far are
 * kept by folder, so later paths reuse them. listRemoteFolder has to come before the first backUp,
 * because the lookup of a path starts in the root's listing.
 */
#include "publish/PublishBackups.h"

#include "common/FileError.h"
#include "common/FileWriting.h"
#include "common/PrivateFolder.h"
#include "common/UuidText.h"
#include "publish/ConnectionRules.h"
#include "publish/FTPConnectionTest.h"
#include "publish/PublishFiles.h"
#include "publish/PublishPlan.h"
#include "publish/TransferConfiguration.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QUuid>

#include <algorithm>
#include <cstdio>

namespace tovalen::PublishBackups {

namespace {

// Tells the folder of a finished backup from other entries: "pending-" and a UUID make 44
// characters, so an unfinished one already fails the length test.
bool isUuidText(const QString& text)
{
    if (text.size() != 36)
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool hyphenPlace = i == 8 || i == 13 || i == 18 || i == 23;
        const QChar c = text[i];
        const bool hex = (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
        if (hyphenPlace ? c != u'-' : !hex)
            return false;
    }
    return true;
}

// curl's statuses for a file the server does not have (RETR refused) and for a
// folder on its way that it does not have (CWD refused).
bool isAbsentOnServer(const Error& error)
{
    return error.domain() == FTPConnectionTest::errorDomain && (error.code() == 78 || error.code() == 9);
}

class Capture
{
public:
    Capture(const PublishingConnection& connection, const QString& password,
            const CancellationToken& cancellation, const CurlProgram& program, const QString& pending)
        : m_connection(connection), m_password(password), m_cancellation(cancellation), m_program(program),
          m_pending(pending), m_copies(pending + QStringLiteral("/files"))
    {}

    const QString& copies() const { return m_copies; }

    // A remote folder that is not there yet (the first publish creates it) holds
    // nothing to back up; its listing is refused like a folder we may not enter.
    void listRemoteFolder()
    {
        try {
            // The empty text stands for the remote root, here and as the key of its listing.
            listFolder(QString());
        } catch (const FileError&) {
            // Local file failures pass through unchanged; the handler below is meant for the curl
            // run alone.
            throw;
        } catch (const Error& error) {
            if (error.domain() != FTPConnectionTest::errorDomain || error.code() != 9)
                throw;
            // With an empty root listing no path counts as listed: backUp still tries hidden ones
            // directly and skips the others.
            m_listings.insert(QString(), {});
        }
    }

    // Has curl write the names of one remote folder to a temporary file, then keeps them under the
    // folder's path. The random part of the file name keeps listings apart from each other.
    void listFolder(const QString& folder)
    {
        const QString listing = m_pending + QStringLiteral("/listing-") + uuidText(QUuid::createUuid());
        try {
            const std::optional<QString> config =
                readConfiguration(m_connection, m_password, listing, folder, true);
            if (!config)
                throw FileError::readInvalidFileName();
            FTPConnectionTest::execute(*config, m_connection, m_password, m_cancellation, m_program);
            m_listings.insert(folder, listedNames(PublishFiles::read(listing)));
        } catch (...) {
            // The pending folder becomes the finished backup, so the temporary listing is removed
            // on failure and on success.
            QFile::remove(listing);
            throw;
        }
        QFile::remove(listing);
    }

    // Follows the path down through the listings and downloads the file if each name is found. For
    // "a/b/c.html" it looks for "a" in the root, lists "a", looks for "b" there, lists "a/b" and
    // finally looks for "c.html". An unlisted visible name ends the walk quietly, since the server
    // has nothing there to copy.
    void backUp(const QString& path)
    {
        const QStringList segments = path.split(u'/', Qt::SkipEmptyParts);
        QString folder;
        // Stops before the last component, which is the file itself and is looked up after the
        // loop.
        for (qsizetype i = 0; i + 1 < segments.size(); ++i) {
            const QString& segment = segments[i];
            if (!m_listings.value(folder).contains(segment)) {
                // A hidden folder can exist without being listed, so the full path is tried at
                // once, without listing anything below that folder.
                if (isHidden(segment))
                    fetchUnlisted(segments);
                return;
            }
            folder = folder.isEmpty() ? segment : folder + u'/' + segment;
            // Files that share a folder cost one listing between them.
            if (!m_listings.contains(folder))
                listFolder(folder);
        }
        if (m_listings.value(folder).contains(segments.last()))
            download(segments);
        else if (isHidden(segments.last()))
            fetchUnlisted(segments);
    }

private:
    static bool isHidden(const QString& segment) { return segment.startsWith(u'.'); }

    QString target(const QStringList& segments) const { return m_copies + u'/' + segments.join(u'/'); }

    void download(const QStringList& segments)
    {
        const QString local = target(segments);
        // The copy keeps its relative path below the copies folder, so its parent folders have to
        // exist before curl writes there.
        PublishFiles::makeFolder(QFileInfo(local).path());
        const std::optional<QString> config =
            readConfiguration(m_connection, m_password, local, segments.join(u'/'), false);
        if (!config)
            throw FileError::readInvalidFileName();
        FTPConnectionTest::execute(*config, m_connection, m_password, m_cancellation, m_program);
        // curl writes nothing, and so makes no file, for an empty remote file.
        if (!QFileInfo::exists(local))
            writeFileAtomically(local, QByteArray());
    }

    // Tries a hidden path that no listing confirmed. Only the two absence statuses are swallowed;
    // other failures end the capture, so a lost connection is not mistaken for a missing file.
    void fetchUnlisted(const QStringList& segments)
    {
        try {
            download(segments);
        } catch (const FileError&) {
            throw;
        } catch (const Error& error) {
            if (!isAbsentOnServer(error))
                throw;
            // Removes whatever the refused transfer left, because finish records the files it
            // finds on disk.
            QFile::remove(target(segments));
        }
    }

    // These four are references to the arguments of capture, which must outlive this object.
    const PublishingConnection& m_connection;
    const QString& m_password;
    const CancellationToken& m_cancellation;
    const CurlProgram& m_program;
    QString m_pending;
    QString m_copies;
    // Names by remote folder. A folder without an entry has not been listed yet, while an empty
    // set means it was handled and holds nothing.
    QHash<QString, QSet<QString>> m_listings;
};

// Keeps a path inside the copies folder before it is joined to a local name. "a/../b", "/a" and ""
// are refused; "a//b" passes, since empty components are dropped here and in backUp.
void checkPath(const QString& path)
{
    const QStringList segments = path.split(u'/', Qt::SkipEmptyParts);
    if (path.isEmpty() || path.startsWith(u'/') || segments.isEmpty() ||
        segments.contains(QStringLiteral(".")) || segments.contains(QStringLiteral("..")))
        throw FileError::readInvalidFileName();
}

QStringList sortedPaths(QStringList paths)
{
    // Compares the UTF-8 bytes of the composed form, so "Z" comes before "a", and two spellings of
    // one accented name are equal and keep their given order. The returned paths themselves stay
    // unnormalized.
    std::stable_sort(paths.begin(), paths.end(), [](const QString& a, const QString& b) {
        return a.normalized(QString::NormalizationForm_C).toUtf8() <
               b.normalized(QString::NormalizationForm_C).toUtf8();
    });
    return paths;
}

QString progressText(qsizetype position, qsizetype count)
{
    return QStringLiteral("Backing up remote files: ") + QString::number(position) + QStringLiteral(" of ") +
           QString::number(count) + QStringLiteral("\u2026");
}

PublishBackup finish(const PublishingConnection& connection, const QString& pending, const QString& copies,
                     const QUuid& id, const QString& rootFolder, const CancellationToken& cancellation)
{
    cancellation.throwIfCancelled();
    // The record lists what lies in the copies folder, not what was asked for, so paths absent on
    // the server do not appear in it.
    const PublishBackup backup =
        PublishBackup::make(connection, PublishPlan::files(copies, cancellation), id);
    writeFileAtomically(pending + QStringLiteral("/backup.json"), backup.toJson());
    // files builds this name again from folderName, so the two texts must agree.
    const QString finished = rootFolder + u'/' + uuidText(id);
    // The rename comes last, once the record is written. Both names lie in the same root folder,
    // so the backup appears in one step.
    if (std::rename(QFile::encodeName(pending).constData(), QFile::encodeName(finished).constData()) != 0)
        throw FileError(FileError::WriteUnknown, QStringLiteral("The backup couldn’t be completed: ") +
                                                     QString::fromLocal8Bit(std::strerror(errno)));
    return backup;
}

} // namespace

QString root(const PublishingConnection& connection)
{
    const QString folder = PublishFiles::applicationSupportFolder() +
                           QStringLiteral("/Tovalen/PublishBackups/") + publishDestinationID(connection);
    PublishFiles::makeFolder(folder, 0700);
    return folder;
}

QList<PublishBackup> list(const PublishingConnection& connection)
{
    const QString rootFolder = root(connection);
    // QDirIterator reports no error for an unreadable folder; without this check it would look
    // like a destination with no backups.
    if (!QFileInfo(rootFolder).isReadable())
        throw FileError::readFailure(EACCES, rootFolder);
    const QString destination = publishDestinationID(connection);
    QList<PublishBackup> backups;
    QDirIterator entries(rootFolder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (entries.hasNext()) {
        entries.next();
        if (!isUuidText(entries.fileName()))
            continue;
        try {
            const PublishBackup backup = PublishBackup::fromJson(
                PublishFiles::read(entries.filePath() + QStringLiteral("/backup.json")));
            // The record's own destination decides, not just the folder it was found in.
            if (backup.destinationID == destination)
                backups.append(backup);
        } catch (const FileError&) {
        }
    }
    std::stable_sort(backups.begin(), backups.end(), [](const PublishBackup& a, const PublishBackup& b) {
        return a.createdAt > b.createdAt;
    });
    return backups;
}

QString files(const PublishBackup& backup, const PublishingConnection& connection)
{
    if (backup.destinationID != publishDestinationID(connection))
        throw FileError::readNoPermission();
    // root creates the destination's folder if needed, so even this lookup may write to the disk.
    return root(connection) + u'/' + backup.folderName() + QStringLiteral("/files");
}

PublishBackup capture(const PublishingConnection& connection, const QString& password,
                      const QStringList& paths, const Progress& progress,
                      const CancellationToken& cancellation, const CurlProgram& program)
{
    const QString rootFolder = root(connection);
    const QUuid id = QUuid::createUuid();
    const QString pending = rootFolder + QStringLiteral("/pending-") + uuidText(id);
    Capture work(connection, password, cancellation, program, pending);
    // Creates the pending folder too, as the parent of the copies folder.
    PublishFiles::makeFolder(work.copies(), 0700);
    try {
        work.listRemoteFolder();
        const QStringList ordered = sortedPaths(paths);
        for (qsizetype i = 0; i < ordered.size(); ++i) {
            cancellation.throwIfCancelled();
            if (progress)
                progress(progressText(i + 1, ordered.size()));
            checkPath(ordered[i]);
            work.backUp(ordered[i]);
        }
        return finish(connection, pending, work.copies(), id, rootFolder, cancellation);
    } catch (...) {
        // Also reached when finish fails or the run is cancelled; the folder still has its pending
        // name then.
        removeFolderQuietly(pending);
        throw;
    }
}

} // namespace tovalen::PublishBackups
