#include "model/Website.h"

namespace tovalen {

QSet<QString> Website::referencedAssetIDs() const
{
    QSet<QString> ids;
    if (faviconAssetID)
        ids.insert(*faviconAssetID);
    for (const Page& page : pages) {
        for (const Section& section : page.sections) {
            if (section.backgroundAssetID)
                ids.insert(*section.backgroundAssetID);
            for (const Component& component : section.components)
                if (component.assetID)
                    ids.insert(*component.assetID);
        }
    }
    return ids;
}

std::optional<MediaAsset> Website::asset(const Component& component) const
{
    if (!component.assetID)
        return std::nullopt;
    const auto found = assets.constFind(*component.assetID);
    if (found == assets.constEnd())
        return std::nullopt;
    return *found;
}

void Website::discardUnusedAssets()
{
    const QSet<QString> referenced = referencedAssetIDs();
    const auto unused = [&](const auto& entry) {
        return !referenced.contains(entry.key()) && !libraryAssetIDs.contains(entry.key());
    };
    assets.removeIf(unused);
    if (!missingAssets.isEmpty())
        missingAssets.removeIf(
            [&](const auto& entry) { return unused(entry) || assets.contains(entry.key()); });
}

bool Website::removeUnusedAsset(const QString& id)
{
    if (!assets.contains(id) || referencedAssetIDs().contains(id))
        return false;
    libraryAssetIDs.remove(id);
    assets.remove(id);
    return true;
}

namespace {

bool holdsInlineImages(const QList<Page>& pages)
{
    for (const Page& page : pages)
        for (const Section& section : page.sections)
            for (const Component& component : section.components)
                if (component.imageData)
                    return true;
    return false;
}

} // namespace

void Website::migrateLegacyMedia()
{
    // Walking the pages for writing would detach every shared list on every save.
    if (!holdsInlineImages(pages)) {
        version = 2;
        discardUnusedAssets();
        return;
    }
    for (Page& page : pages) {
        for (Section& section : page.sections) {
            for (Component& component : section.components) {
                if (!component.imageData)
                    continue;
                // A failure leaves the components converted so far as they are;
                // the caller abandons the whole read or save.
                const MediaAsset created(*component.imageData,
                                         component.imageExtension.value_or(QStringLiteral("png")));
                // Identical inline images share the first asset made from them.
                if (!assets.contains(created.id()))
                    assets.insert(created.id(), created);
                component.assetID = created.id();
                component.imageData.reset();
                component.imageExtension.reset();
            }
        }
    }
    version = 2;
    discardUnusedAssets();
}

} // namespace tovalen
