/*
 * Answers from the website alone which images a filter shows, where an image is used and whether
 * it may be removed. Nothing is cached, so each call walks the pages or the stored images again.
 * The unused filter, removeNote and canRemove all rely on referencedAssetIDs and so agree with
 * each other, while the captions come from a separate walk over pages.
 */
#include "sheets/AssetListing.h"

#include "common/UuidText.h"

#include <QSet>

namespace tovalen {

namespace {

// Leaves out section backgrounds, which pageShowsAsset counts. An image used only as a background
// on Home is captioned "Used on: Home" but is missing from that page's filter.
QSet<QString> componentAssetIDs(const Page& page)
{
    QSet<QString> ids;
    for (const Section& section : page.sections) {
        for (const Component& component : section.components) {
            if (component.assetID)
                ids.insert(*component.assetID);
        }
    }
    return ids;
}

bool pageShowsAsset(const Page& page, const QString& assetID)
{
    for (const Section& section : page.sections) {
        if (section.backgroundAssetID == assetID)
            return true;
        for (const Component& component : section.components) {
            if (component.assetID == assetID)
                return true;
        }
    }
    return false;
}

} // namespace

QList<MediaAsset> AssetListing::filtered(const Website& site, const QString& filter)
{
    // The store is a map by identifier, so its order is the identifiers' order.
    QList<MediaAsset> list;
    if (filter == allFilter) {
        list = site.assets.values();
    } else if (filter == unusedFilter) {
        const QSet<QString> referenced = site.referencedAssetIDs();
        for (const MediaAsset& asset : site.assets) {
            if (!referenced.contains(asset.id()))
                list.append(asset);
        }
    } else {
        // Any other value is taken as a page's identifier in the text form that the filter picker
        // stores.
        const auto page =
            std::find_if(site.pages.cbegin(), site.pages.cend(),
                         [&filter](const Page& candidate) { return uuidText(candidate.id) == filter; });
        if (page == site.pages.cend())
            return list;
        const QSet<QString> onPage = componentAssetIDs(*page);
        // Walks the store and not the set, because a QSet has no order and
        // AssetListModel::setAssets needs the images sorted.
        for (const MediaAsset& asset : site.assets) {
            if (onPage.contains(asset.id()))
                list.append(asset);
        }
    }
    return list;
}

// A page is named once however often it shows the image; two pages with the same title give that
// title twice.
QStringList AssetListing::usagePageTitles(const Website& site, const QString& assetID)
{
    QStringList titles;
    for (const Page& page : site.pages) {
        if (pageShowsAsset(page, assetID))
            titles.append(page.shownTitle());
    }
    return titles;
}

QString AssetListing::usageCaption(const QStringList& titles)
{
    if (titles.isEmpty())
        return QStringLiteral("Not placed yet");
    return QStringLiteral("Used on: ") + titles.join(QStringLiteral(", "));
}

QString AssetListing::accessibleName(const QStringList& titles)
{
    return QStringLiteral("Image used on ") + titles.join(QStringLiteral(", "));
}

QString AssetListing::removeNote(const Website& site, const std::optional<QString>& selectedID)
{
    if (selectedID && site.referencedAssetIDs().contains(*selectedID))
        return QStringLiteral(
            "This image is in use. Remove its page placements or favicon assignment first.");
    return QStringLiteral("Unused images can be removed and restored with Undo.");
}

// The first test guards the dereferences after it, so no selection simply gives false.
bool AssetListing::canRemove(const Website& site, const std::optional<QString>& selectedID)
{
    return selectedID && site.assets.contains(*selectedID) &&
           !site.referencedAssetIDs().contains(*selectedID);
}

} // namespace tovalen
