#pragma once

#include "model/AssetRecord.h"
#include "model/ImageExportOptions.h"
#include "model/MediaAsset.h"
#include "model/Page.h"
#include "model/PageList.h"
#include "model/PublishingConnection.h"
#include "model/SharedSiteContent.h"
#include "model/SiteDesign.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <optional>

namespace tovalen {

class JsonReader;
class JsonWriter;

// The one value a document holds. Copying a website copies every page, section and
// component; only the media assets are shared between copies. The site-level
// readers below are the one place where stored values are clamped and defaulted.
struct Website
{
    std::optional<PublishingConnection> publishingConnection;
    std::optional<ImageExportOptions> imageExportOptions;
    std::optional<QString> faviconAssetID;
    std::optional<SharedSiteContent> sharedContent = newSiteSharedContent();
    std::optional<SiteDesign> design;
    // 1 for older documents with inline images, 2 for everything this system writes.
    qint64 version = 2;
    QMap<QString, MediaAsset> assets;
    // Asset records of a package whose picture files were missing when it was read.
    // Their pictures are not in `assets`, so every view shows them as missing images;
    // encoding writes the records back among the assets, unchanged.
    QMap<QString, AssetRecord> missingAssets;
    QSet<QString> libraryAssetIDs;
    QStringList savedColors;
    QString title = QStringLiteral("Untitled Website");
    double contentWidth = 1100;
    PageList pages = {Page(QStringLiteral("Home"))};

    // The document form: pretty-printed JSON with sorted keys; the same website always
    // gives the same bytes. Throws JsonEncodingError for a number that is not finite.
    // Many pages are written by `workers` threads (0: as many as there are idle
    // processors; 1: the calling thread alone); the bytes and the failure are the same.
    // `expectedSize`: the length of the text written last time, if known, which spares
    // copying the text as it grows.
    QByteArray encode(int workers = 0, qsizetype expectedSize = 0) const;
    // Reads a whole document. Asset records take their bytes from `sourceFiles` (none:
    // every asset record fails); a record whose file the table lacks goes to
    // `missingAssets`. Throws JsonDecodingError for malformed or ill-typed
    // JSON and FileError::corruptFile() for an unknown format version or a bad asset.
    // The text is let go once parsed: a caller that hands over the only reference to it
    // does not hold it and the model at once. Many pages are read by `workers` threads,
    // as encode() writes them.
    static Website decode(QByteArray json, const std::optional<MediaAsset::SourceFiles>& sourceFiles,
                          int workers = 0);
    static Website fromJson(const JsonReader& reader);
    QJsonObject toJson() const;
    void writeJson(JsonWriter& writer) const;

    // Asset bookkeeping. Every identifier that a component, a section background or
    // the favicon names, whether or not `assets` holds it.
    QSet<QString> referencedAssetIDs() const;
    std::optional<MediaAsset> asset(const Component& component) const;
    // Keeps the assets and missing asset records that are referenced or kept in the
    // library; drops a missing record whose picture is back in `assets`.
    void discardUnusedAssets();
    // The library's delete: false, changing nothing, for an unknown or used identifier.
    bool removeUnusedAsset(const QString& id);
    // Turns the inline images of version-1 documents into shared assets, sets the
    // version to 2 and discards unused assets. Throws the asset's FileError.
    void migrateLegacyMedia();

    double effectiveContentWidth() const;
    ImageExportOptions exportPreferences() const;

    // The stored record or its default; writing stores the whole record.
    SharedSiteContent shared() const { return sharedContent.value_or(SharedSiteContent()); }
    void setShared(const SharedSiteContent& content) { sharedContent = content; }
    SiteDesign styles() const { return design.value_or(SiteDesign()); }
    void setStyles(const SiteDesign& styles) { design = styles; }

    // Font size in CSS pixels at which the component's text is set.
    double textSize(const Component& component) const;
    // "system", "serif" or "monospace".
    QString fontFamily(const Component& component) const;
    double sectionPadding(const Section& section, bool phone) const;
    // The section's background colour as stored (not validated).
    QString sectionBackground(const Section& section) const;
    // The section the editor inserts into this website.
    Section newSection() const;

    // Inserts a copy of the first page with this id right after it, with new
    // identifiers for the page, its sections and their components and a title not
    // yet taken ("Home Copy", then "Home Copy 2"…). The copy's id, or none when no
    // page has `id`.
    std::optional<QUuid> duplicatePage(const QUuid& id);

    bool operator==(const Website&) const = default;

private:
    static SharedSiteContent newSiteSharedContent()
    {
        SharedSiteContent content;
        content.collapsiblePhoneMenu = true;
        return content;
    }
};

} // namespace tovalen
