#include "model/Website.h"

#include "common/FileError.h"
#include "common/IdleProcessors.h"
#include "model/json/JsonReader.h"
#include "model/json/JsonWriter.h"
#include "model/json/ParsedJson.h"

namespace tovalen {

namespace {

// Format 1 kept images inline in their components; 2 keeps them as asset files.
qint64 readVersion(const JsonReader& reader)
{
    const qint64 version = reader.required<qint64>(u"version");
    if (version != 1 && version != 2)
        throw FileError::corruptFile();
    return version;
}

// An asset record as read: the asset, or, when the table of files lacks its file,
// only the record. A file that is there under the name its picture is saved as is
// no missing picture: the record does not name it, which refuses the document rather
// than have the next save delete the file as one nobody uses.
struct ReadAsset
{
    QString id;
    std::optional<MediaAsset> asset;
    AssetRecord record;

    static ReadAsset fromJson(const JsonReader& reader)
    {
        const AssetRecord record = AssetRecord::fromJson(reader);
        const MediaAsset::SourceFiles* files = reader.sourceFiles();
        if (files && !files->contains(record.filename()) && !files->contains(record.savedFilename()))
            return {record.id, std::nullopt, record};
        const MediaAsset asset = MediaAsset::fromJson(reader);
        return {asset.id(), asset, record};
    }
};

// An entry filed under another identifier than its own would let a crafted file
// make one image stand for another.
void checkAssetKeys(const QMap<QString, ReadAsset>& assets)
{
    for (auto it = assets.constBegin(); it != assets.constEnd(); ++it)
        if (it.key() != it.value().id)
            throw FileError::corruptFile();
}

void readAssets(const JsonReader& reader, Website& website)
{
    const QMap<QString, ReadAsset> read =
        reader.optional<QMap<QString, ReadAsset>>(u"assets").value_or(QMap<QString, ReadAsset>());
    checkAssetKeys(read);
    for (auto it = read.constBegin(); it != read.constEnd(); ++it) {
        if (it->asset)
            website.assets.insert(it.key(), *it->asset);
        else
            website.missingAssets.insert(it.key(), it->record);
    }
}

// Every asset's record, the missing ones among them, for writing.
QMap<QString, AssetRecord> allAssetRecords(const Website& website)
{
    QMap<QString, AssetRecord> records = website.missingAssets;
    for (const MediaAsset& asset : website.assets)
        records.insert(asset.id(), {asset.id(), asset.fileExtension()});
    return records;
}

} // namespace

QByteArray Website::encode(int workers, qsizetype expectedSize) const
{
    // A number that cannot be written fails the whole text before it is handed out.
    return JsonWriter::document(*this, workers, expectedSize);
}

Website Website::decode(QByteArray json, const std::optional<MediaAsset::SourceFiles>& sourceFiles,
                        int workers)
{
    const ParsedJson document = ParsedJson::parse(std::move(json));
    // Decided once for the whole document, as for writing.
    const JsonReader reader(document.root(), sourceFiles ? &*sourceFiles : nullptr, threadsFor(workers));
    return fromJson(reader);
}

Website Website::fromJson(const JsonReader& reader)
{
    const qint64 version = readVersion(reader);
    Website website;
    website.version = version;
    website.publishingConnection = reader.optional<PublishingConnection>(u"publishingConnection");
    website.imageExportOptions = reader.optional<ImageExportOptions>(u"imageExportOptions");
    website.faviconAssetID = reader.optional<QString>(u"faviconAssetID");
    website.sharedContent = reader.optional<SharedSiteContent>(u"sharedContent");
    website.design = reader.optional<SiteDesign>(u"design");
    readAssets(reader, website);
    website.savedColors = reader.optional<QStringList>(u"savedColors").value_or(QStringList());
    website.libraryAssetIDs = reader.optional<QSet<QString>>(u"libraryAssetIDs").value_or(QSet<QString>());
    website.title = reader.required<QString>(u"title");
    website.pages = reader.required<QList<Page>>(u"pages");
    website.contentWidth = reader.optional<double>(u"contentWidth").value_or(1100);
    return website;
}

QJsonObject Website::toJson() const
{
    return JsonWriter::objectOf(*this);
}

// In key order, the order of the document: members written out of order are moved
// into place afterwards, which for the pages of a big site means copying most of the
// document once more.
void Website::writeJson(JsonWriter& writer) const
{
    if (missingAssets.isEmpty())
        writer.write(u"assets", assets);
    else
        writer.write(u"assets", allAssetRecords(*this));
    writer.write(u"contentWidth", contentWidth);
    writer.writeOptional(u"design", design);
    writer.writeOptional(u"faviconAssetID", faviconAssetID);
    writer.writeOptional(u"imageExportOptions", imageExportOptions);
    writer.write(u"libraryAssetIDs", libraryAssetIDs);
    writer.write(u"pages", pages);
    writer.writeOptional(u"publishingConnection", publishingConnection);
    writer.write(u"savedColors", savedColors);
    writer.writeOptional(u"sharedContent", sharedContent);
    writer.write(u"title", title);
    writer.write(u"version", version);
}

} // namespace tovalen
