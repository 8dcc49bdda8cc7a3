#include "document/WebsiteArchive.h"

#include "common/FileError.h"
#include "common/FileWriting.h"
#include "document/DiskItemStatus.h"
#include "document/DocumentError.h"
#include "document/PackageReadLimits.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tovalen::WebsiteArchive {

namespace {

// The JSON and the files of "assets" of a package; no files for a single JSON file.
struct Source
{
    QByteArray json;
    std::optional<MediaAsset::SourceFiles> files;
};

void refusePlainFolder(const FileNode& document)
{
    if (!document.isFolder() || !document.children() || document.children()->contains(jsonName))
        return;
    const FileNodePtr index = document.child(QStringLiteral("index.html"));
    if (index && index->isRegularFile())
        throw DocumentError::exportedWebsiteFolder();
    throw DocumentError::notAProjectFolder();
}

// The contents of a file the reader needs; a file left on disk for its size is
// refused as too large rather than as corrupt, so that the user learns why.
QByteArray contentsOf(const FileNode& file, const QString& name, qint64 limit)
{
    if (file.isRegularFile() && file.isLeftOnDisk() && file.diskStatus() && file.diskStatus()->size > limit)
        throw FileError::tooLarge(name, file.diskStatus()->size, limit);
    if (!file.isRegularFile() || !file.contents())
        throw FileError::corruptFile();
    return *file.contents();
}

QString extensionOf(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot + 1);
}

// The picture's temporary copy. A copy that cannot be written (a full temporary
// folder) is said to be one, with the folder, rather than as a failure to save a
// file the user never heard of.
MediaAsset copiedPicture(const QString& path, const QString& name, qint64 limit)
{
    try {
        return MediaAsset::copiedFrom(path, extensionOf(name), limit);
    } catch (const FileError& error) {
        if (error.code() < FileError::WriteUnknown)
            throw;
        const QString made =
            QStringLiteral("The temporary copies of the pictures couldn’t be made in the folder “%1”")
                .arg(QDir::toNativeSeparators(QDir::tempPath()));
        const QString text = error.reason().isEmpty()
                                 ? QString(made + QStringLiteral(". ") + error.text())
                                 : QString(made + QStringLiteral(": ") + error.reason() + u'.');
        throw FileError(FileError::Code(error.code()), text);
    }
}

// A picture the tree lists but does not hold is streamed from the package into its
// temporary copy while its digest is worked out; from then on the node reads from
// that copy, so that neither the tree nor the website ever holds the bytes.
MediaAssetSource assetSource(FileNode& file, const QString& name, qint64 limit)
{
    const QString onDisk = file.isLeftOnDisk() ? file.leftOnDiskPath() : file.backingFile();
    if (!file.isRegularFile() || onDisk.isEmpty())
        return contentsOf(file, name, limit);
    if (file.isLeftOnDisk() && file.diskStatus() && file.diskStatus()->size > limit)
        throw FileError::tooLarge(name, file.diskStatus()->size, limit);
    MediaAsset copied = copiedPicture(onDisk, name, limit);
    file.backWith(copied.filePath(), {copied.sha256(), copied.byteCount()}, copied.fileKeeper());
    return copied;
}

MediaAsset::SourceFiles assetFiles(const FileNode& assets, qint64 limit)
{
    MediaAsset::SourceFiles files;
    if (!assets.children())
        return files;
    for (auto it = assets.children()->constBegin(); it != assets.children()->constEnd(); ++it) {
        // What a save killed midway left of a file it was writing is no one's picture.
        if (isAtomicWriteLeftover(it.key()))
            continue;
        if (!it.value())
            throw FileError::corruptFile();
        files.insert(it.key(), assetSource(*it.value(), it.key(), limit));
    }
    return files;
}

Source sourceOf(FileNode& document, const PackageReadLimits::Limits& limits)
{
    if (document.isRegularFile())
        return {contentsOf(document, document.preferredName(), limits.json), std::nullopt};
    if (!document.isFolder() || !document.children())
        throw FileError::corruptFile();
    const FileNodePtr json = document.child(jsonName);
    const FileNodePtr assets = document.child(assetsName);
    if (!json || !assets || !assets->isFolder())
        throw FileError::corruptFile();
    return {contentsOf(*json, jsonName, limits.json), assetFiles(*assets, limits.asset)};
}

void requireEveryNamedAsset(const Website& site)
{
    const QSet<QString> named = site.referencedAssetIDs() | site.libraryAssetIDs;
    for (const QString& id : named) {
        if (!site.assets.contains(id) && !site.missingAssets.contains(id))
            throw FileError::corruptFile();
    }
}

// The asset's temporary copy, checked to be there with its bytes, for a node that a
// write copies from: a copy that went missing fails the save before anything changes.
FileNodePtr assetFile(const MediaAsset& asset)
{
    const std::optional<DiskItemStatus> status = DiskItemStatus::ifExists(asset.filePath());
    if (!status || status->type != DiskItemStatus::Type::RegularFile || status->size != asset.byteCount())
        throw FileError(FileError::ReadNoSuchFile,
                        QStringLiteral("The image “%1” couldn’t be read: its temporary copy is missing.")
                            .arg(asset.filename()));
    return FileNode::fileBacked(asset.filePath(), {asset.sha256(), asset.byteCount()}, asset.fileKeeper(),
                                asset.filename());
}

// Pictures whose temporary copy is gone (a cleaner of the temporary folder) are copied
// again from the package, whose file of that name holds the same bytes when its
// digest says so: from where the tree has it, or else from where the picture was
// opened from. A picture that is nowhere any more is kept as a missing one, as the
// reader keeps a record whose file is gone; returns the file names of those.
QStringList keepPicturesThatAreGone(Website& site, const FileNode& assets)
{
    QStringList gone;
    const QList<MediaAsset> pictures = site.assets.values();
    for (const MediaAsset& asset : pictures) {
        if (asset.hasFile())
            continue;
        const FileNodePtr present = assets.child(asset.filename());
        if ((present && asset.restoreFileFrom(present->placeOnDisk())) ||
            asset.restoreFileFrom(asset.sourcePath()))
            continue;
        gone.append(asset.filename());
        site.assets.remove(asset.id());
        site.missingAssets.insert(asset.id(), {asset.id(), asset.fileExtension()});
    }
    return gone;
}

// New file nodes for the assets that the folder lacks, by file name, which copy the
// assets' temporary files when written. Every such file is checked before anything
// in the tree changes, so a missing one changes nothing.
QMap<QString, FileNodePtr> missingAssetFiles(const Website& site, const FileNode& assets)
{
    QMap<QString, FileNodePtr> pending;
    for (const MediaAsset& asset : site.assets) {
        const QString name = asset.filename();
        // Named by the digest of its bytes: a file of that name already holds them,
        // unless what it was read as says otherwise.
        const FileNodePtr present = assets.child(name);
        if (present && present->isRegularFile()) {
            const std::optional<FileNode::ContentsDigest> digest = present->contentsDigest();
            if (!digest || (digest->sha256 == asset.sha256() && digest->size == asset.byteCount()))
                continue;
        }
        pending.insert(name, assetFile(asset));
    }
    return pending;
}

// The length of the text the package holds now, without working out its digest.
qsizetype presentJsonSize(const FileNode& root)
{
    const FileNodePtr present = root.child(jsonName);
    if (!present || !present->isRegularFile())
        return 0;
    if (present->contents())
        return present->contents()->size();
    if (present->hasReleasedContents())
        return qsizetype(present->contentsDigest()->size);
    return 0;
}

void replaceJsonIfChanged(FileNode& root, const QByteArray& json)
{
    const FileNodePtr present = root.child(jsonName);
    // A text as long as the last one is told from it by its digest, which the save's
    // fingerprint then takes from the new node rather than reading the text again.
    std::optional<FileNode::ContentsDigest> digest;
    if (present && present->isRegularFile() && present->holdsContents(json, &digest))
        return;
    root.removeChild(jsonName);
    root.addChild(digest ? FileNode::regularFile(json, jsonName, std::move(*digest))
                         : FileNode::regularFile(json, jsonName));
}

void removeWriteLeftovers(FileNode& root)
{
    const QStringList names = root.children() ? root.children()->keys() : QStringList();
    for (const QString& name : names) {
        if (isAtomicWriteLeftover(name))
            root.removeChild(name);
    }
}

// The files of missing pictures, as the package may hold them again by the time the
// save reaches it: they are the user's pictures, and the next open finds them.
void carryOverMissingPictures(FileNode& assets, const Website& site)
{
    QSet<QString> names;
    for (const AssetRecord& record : site.missingAssets)
        names.unite({record.filename(), record.savedFilename()});
    if (names.isEmpty())
        assets.carryOverEntries({});
    else
        assets.carryOverEntries([names](const QString& name) { return names.contains(name); });
}

void removeStaleAssetFiles(FileNode& assets, const Website& site)
{
    if (!assets.children())
        return;
    QSet<QString> wanted;
    for (const MediaAsset& asset : site.assets)
        wanted.insert(asset.filename());
    const QStringList names = assets.children()->keys();
    for (const QString& name : names) {
        if (!wanted.contains(name))
            assets.removeChild(name);
    }
}

} // namespace

FileNodePtr readTree(const QString& path, const PackageReadLimits::Limits& limits)
{
    // Pictures are only listed: `read` streams each into its temporary copy.
    static const QString assetsPrefix = u'/' + assetsName + u'/';
    return FileNode::read(path, [limits](const QString& relative) -> std::optional<qint64> {
        if (relative.startsWith(assetsPrefix))
            return std::nullopt;
        return limits.forPath(relative);
    });
}

Website read(FileNode& document, const PackageReadLimits::Limits& limits)
{
    refusePlainFolder(document);
    Source source = sourceOf(document, limits);
    Website site = Website::decode(std::move(source.json), source.files);
    if (site.pages.isEmpty())
        throw FileError::corruptFile();
    site.migrateLegacyMedia();
    requireEveryNamedAsset(site);
    return site;
}

void releaseText(FileNode& document)
{
    if (document.isRegularFile()) {
        document.releaseContents();
    } else if (const FileNodePtr json = document.child(jsonName); json && json->isRegularFile()) {
        json->releaseContents();
    }
}

FileNodePtr write(const Website& site, const FileNodePtr& existing, const PackageReadLimits::Limits& limits,
                  QStringList* gonePictures)
{
    Website stored = site;
    stored.migrateLegacyMedia();
    const bool reusesRoot = existing && existing->isFolder();
    const FileNodePtr root = reusesRoot ? existing : FileNode::folder();
    const FileNodePtr presentAssets = root->child(assetsName);
    const bool reusesAssets = presentAssets && presentAssets->isFolder();
    const FileNodePtr assets = reusesAssets ? presentAssets : FileNode::folder();
    const QStringList gone = keepPicturesThatAreGone(stored, *assets);

    const QByteArray json = stored.encode(0, presentJsonSize(*root));
    // A file the reader would refuse loses the website behind a save that seemed to work.
    if (json.size() > limits.json)
        throw DocumentError::tooLargeToSave(json.size(), limits.json);
    const QMap<QString, FileNodePtr> pending = missingAssetFiles(stored, *assets);

    // Nothing has failed so far; from here on the tree changes.
    replaceJsonIfChanged(*root, json);
    removeWriteLeftovers(*root);
    if (!reusesAssets) {
        root->removeChild(assetsName);
        assets->setPreferredName(assetsName);
        root->addChild(assets);
    }
    removeStaleAssetFiles(*assets, stored);
    carryOverMissingPictures(*assets, stored);
    for (auto it = pending.constBegin(); it != pending.constEnd(); ++it) {
        assets->removeChild(it.key());
        assets->addChild(it.value());
    }
    if (reusesRoot)
        // What a killed save left of a file it was writing is no one's, and goes.
        root->carryOverEntries([](const QString& name) {
            return name != jsonName && name != assetsName && !isAtomicWriteLeftover(name);
        });
    else
        root->setPreferredName(packageName);
    if (gonePictures)
        *gonePictures = gone;
    return root;
}

} // namespace tovalen::WebsiteArchive
