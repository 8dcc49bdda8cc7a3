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

namespace {

// Takes out of `ids` each one the website uses, and stops reading the website once none
// is left: most edits keep every asset in use, and a large website would otherwise be
// read whole at every key.
void crossOffReferenced(const Website& site, QSet<QString>& ids)
{
    const auto crossOff = [&ids](const std::optional<QString>& id) {
        if (id)
            ids.remove(*id);
        return ids.isEmpty();
    };
    if (ids.isEmpty() || crossOff(site.faviconAssetID))
        return;
    for (const Page& page : site.pages) {
        for (const Section& section : page.sections) {
            if (crossOff(section.backgroundAssetID))
                return;
            for (const Component& component : section.components)
                if (crossOff(component.assetID))
                    return;
        }
    }
}

} // namespace

void Website::discardUnusedAssets()
{
    QSet<QString> unused;
    for (auto id = assets.keyBegin(); id != assets.keyEnd(); ++id)
        if (!libraryAssetIDs.contains(*id))
            unused.insert(*id);
    for (auto id = missingAssets.keyBegin(); id != missingAssets.keyEnd(); ++id)
        if (!libraryAssetIDs.contains(*id))
            unused.insert(*id);
    crossOffReferenced(*this, unused);
    if (!unused.isEmpty())
        assets.removeIf([&unused](const auto& entry) { return unused.contains(entry.key()); });
    if (!missingAssets.isEmpty())
        missingAssets.removeIf(
            [&](const auto& entry) { return unused.contains(entry.key()) || assets.contains(entry.key()); });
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

bool holdsInlineImages(const PageList& pages)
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
