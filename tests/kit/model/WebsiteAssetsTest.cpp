/*
 * Checks which media assets a website counts as used, which ones it drops, and how images stored
 * inside components become shared assets. A use is an asset identifier in a component, a section
 * background or the favicon, and the library keeps further assets that nothing uses. Discarding
 * spares both groups, whereas removing a single asset spares only the used ones. Migration builds
 * on the same rules: it moves image bytes into assets whose identifiers depend on content and
 * extension, then drops what is left unused.
 */
#include "model/Website.h"

#include <QFile>
#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace tovalen {
namespace {

// One page; section 0 has an image component and a background; a favicon; a library
// image nothing uses; and one asset that is neither used nor kept.
struct AssetSite
{
    // The bytes differ from asset to asset, so the identifiers do too, even where the extension is
    // the same.
    MediaAsset component{"component", QStringLiteral("png")};
    MediaAsset background{"background", QStringLiteral("jpg")};
    MediaAsset favicon{"favicon", QStringLiteral("png")};
    MediaAsset library{"library", QStringLiteral("png")};
    MediaAsset stray{"stray", QStringLiteral("png")};
    Website website;

    AssetSite()
    {
        for (const MediaAsset& asset : {component, background, favicon, library, stray})
            website.assets.insert(asset.id(), asset);
        website.libraryAssetIDs = {library.id()};
        website.faviconAssetID = favicon.id();
        Section section;
        section.backgroundAssetID = background.id();
        Component image(ComponentKind::Image);
        image.assetID = component.id();
        // Refers to an identifier without an asset, which lets the tests tell being referenced
        // from being present.
        Component missing(ComponentKind::Image);
        missing.assetID = QStringLiteral("not-in-assets");
        section.components = {image, missing, Component(ComponentKind::Text)};
        website.pages[0].sections = {section};
    }
};

// The dangling identifier still counts as referenced, while the library and stray assets do not.
// Looking up an asset gives nullopt both for a dangling identifier and for a component that has
// none.
TEST(WebsiteAssets, ReferencedIdentifiersComeFromComponentsBackgroundsAndFavicon)
{
    const AssetSite site;
    EXPECT_EQ(site.website.referencedAssetIDs(),
              (QSet<QString>{site.component.id(), site.background.id(), site.favicon.id(), "not-in-assets"}));
    const QList<Component>& components = site.website.pages[0].sections[0].components;
    EXPECT_EQ(site.website.asset(components[0]), site.component);
    EXPECT_EQ(site.website.asset(components[1]), std::nullopt);
    EXPECT_EQ(site.website.asset(components[2]), std::nullopt);
}

TEST(WebsiteAssets, DiscardKeepsReferencedAndLibraryAssetsOnly)
{
    AssetSite site;
    site.website.discardUnusedAssets();
    EXPECT_TRUE(site.website.assets.contains(site.favicon.id()));
    EXPECT_TRUE(site.website.assets.contains(site.library.id()));
    EXPECT_TRUE(site.website.assets.contains(site.background.id()));
    EXPECT_TRUE(site.website.assets.contains(site.component.id()));
    EXPECT_FALSE(site.website.assets.contains(site.stray.id()));
    // Five assets less the stray one.
    EXPECT_EQ(site.website.assets.size(), 4);
}

// Websites of a few pages whose assets are used anywhere (the favicon, a background on
// the last page, a component anywhere), kept in the library, missing from the package,
// or none of these: the discard keeps exactly the assets and missing records that are
// used or kept, however early or late in the website their use comes.
TEST(WebsiteAssets, DiscardAgreesWithEveryUseOfTheWebsiteWhereverItComes)
{
    for (quint32 seed = 1; seed <= 300; ++seed) {
        QRandomGenerator random(seed);
        // Needs a non-empty list. That holds because the first pass of the asset loop always runs,
        // its limit being at least 1.
        const auto pick = [&random](const QStringList& ids) {
            return std::optional<QString>(ids[random.bounded(int(ids.size()))]);
        };
        QStringList ids;
        Website site;
        // The limit is drawn again before each pass, so the number of assets lies between 1 and 5,
        // with small numbers more likely. The loops below that draw in their condition work the
        // same way.
        for (int index = 0; index < 1 + random.bounded(5); ++index) {
            // Seed and index make the bytes unique, so no two assets of a website share an
            // identifier.
            const MediaAsset asset(QByteArray::number(seed) + ':' + QByteArray::number(index),
                                   QStringLiteral("png"));
            site.assets.insert(asset.id(), asset);
            ids.append(asset.id());
        }
        for (int index = 0; index < random.bounded(3); ++index) {
            const QString id = QStringLiteral("missing-%1").arg(index);
            site.missingAssets.insert(id, AssetRecord{id, QStringLiteral("jpg")});
            ids.append(id);
        }
        // In about half of the websites the first asset also has a missing record. That record
        // must go in either case: if the asset is kept it is present and not missing, and if it is
        // not kept neither survives.
        if (random.bounded(2))
            site.missingAssets.insert(ids.first(), AssetRecord{ids.first(), QStringLiteral("png")});
        for (const QString& id : std::as_const(ids))
            if (random.bounded(4) == 0)
                site.libraryAssetIDs.insert(id);
        if (random.bounded(3) == 0)
            site.faviconAssetID = pick(ids);
        site.pages.resize(1 + random.bounded(4));
        for (Page& page : site.pages) {
            page.sections.resize(random.bounded(3));
            for (Section& section : page.sections) {
                if (random.bounded(4) == 0)
                    section.backgroundAssetID = pick(ids);
                for (int index = 0; index < random.bounded(4); ++index) {
                    Component component(random.bounded(2) ? ComponentKind::Image : ComponentKind::Text);
                    // About a third of the images get no identifier, so components without an
                    // asset occur as well.
                    if (component.kind == ComponentKind::Image && random.bounded(3))
                        component.assetID = pick(ids);
                    section.components.append(component);
                }
            }
        }

        // The expected website is worked out on a copy before the discard, from the plain rule
        // that used and library identifiers stay.
        Website expected = site;
        const QSet<QString> kept = site.referencedAssetIDs() | site.libraryAssetIDs;
        expected.assets.removeIf([&](const auto& entry) { return !kept.contains(entry.key()); });
        // A missing record stays only if its identifier is kept and no asset is present for it.
        expected.missingAssets.removeIf([&](const auto& entry) {
            return !kept.contains(entry.key()) || expected.assets.contains(entry.key());
        });
        site.discardUnusedAssets();
        // The keys are compared first because they make a failure easier to read. The full
        // comparison after them also shows that pages, favicon and library were left alone.
        ASSERT_EQ(site.assets.keys(), expected.assets.keys()) << "seed " << seed;
        ASSERT_EQ(site.missingAssets.keys(), expected.missingAssets.keys()) << "seed " << seed;
        ASSERT_EQ(site, expected) << "seed " << seed;
    }
}

// Being in the library does not protect an asset here, unlike in a discard, but being used does.
TEST(WebsiteAssets, RemoveUnusedAssetRefusesUsedAndUnknownIdentifiers)
{
    // The identifier comes from a function because it is known only once the site for that case
    // has been built.
    struct Case
    {
        const char* name;
        QString (*id)(const AssetSite&);
        bool removed;
    };
    const QList<Case> cases = {
        {"background", [](const AssetSite& s) { return s.background.id(); }, false},
        {"component", [](const AssetSite& s) { return s.component.id(); }, false},
        {"favicon", [](const AssetSite& s) { return s.favicon.id(); }, false},
        {"library only", [](const AssetSite& s) { return s.library.id(); }, true},
        {"neither", [](const AssetSite& s) { return s.stray.id(); }, true},
        {"not in assets", [](const AssetSite&) { return QStringLiteral("not-in-assets"); }, false},
    };
    for (const Case& c : cases) {
        AssetSite site;
        // Puts the background in the library as well, so that its case shows use outweighing
        // library membership.
        site.website.libraryAssetIDs.insert(site.background.id());
        const Website before = site.website;
        const QString id = c.id(site);
        EXPECT_EQ(site.website.removeUnusedAsset(id), c.removed) << c.name;
        // A removal must clear the library entry along with the asset and take away exactly one
        // asset.
        if (c.removed) {
            EXPECT_FALSE(site.website.assets.contains(id)) << c.name;
            EXPECT_FALSE(site.website.libraryAssetIDs.contains(id)) << c.name;
            EXPECT_EQ(site.website.assets.size(), before.assets.size() - 1) << c.name;
        } else {
            EXPECT_EQ(site.website, before) << c.name;
        }
    }
}

// Three inline images become two assets, because the first two have the same bytes and extension
// and so the same identifier. An image without an extension is stored as png.
TEST(WebsiteAssets, MigrationTurnsInlineImagesIntoSharedAssets)
{
    const QByteArray png("\x89PNG same bytes", 15);
    Website website;
    website.version = 1;
    Component first(ComponentKind::Image);
    first.imageData = png;
    Component second(ComponentKind::Image);
    second.imageData = png;
    Component photo(ComponentKind::Image);
    photo.imageData = QByteArray("jpeg bytes");
    photo.imageExtension = QStringLiteral("jpg");
    Section section;
    section.components = {first, second, photo, Component(ComponentKind::Text)};
    website.pages[0].sections = {section};
    // An asset that nothing uses goes in the same step.
    const MediaAsset stray("stray", QStringLiteral("png"));
    website.assets.insert(stray.id(), stray);

    website.migrateLegacyMedia();

    EXPECT_EQ(website.version, 2);
    const QList<Component>& migrated = website.pages[0].sections[0].components;
    const MediaAsset expectedPng(png, QStringLiteral("png"));
    EXPECT_EQ(migrated[0].assetID, expectedPng.id());
    EXPECT_TRUE(migrated[0].assetID->endsWith(QStringLiteral("-png")));
    EXPECT_EQ(migrated[1].assetID, migrated[0].assetID);
    EXPECT_TRUE(migrated[2].assetID->endsWith(QStringLiteral("-jpg")));
    EXPECT_EQ(migrated[3].assetID, std::nullopt);
    for (const Component& component : migrated) {
        // The inline bytes and extension must be gone, or the image would be held both in the
        // component and in the asset.
        EXPECT_FALSE(component.imageData);
        EXPECT_FALSE(component.imageExtension);
    }
    EXPECT_EQ(website.assets.size(), 2);
    EXPECT_FALSE(website.assets.contains(stray.id()));
    // Stops the test here if the asset is absent, since the next line dereferences the result of
    // find.
    ASSERT_TRUE(website.assets.contains(expectedPng.id()));
    // Reads the file behind the asset to show that the bytes themselves were carried over and not
    // only the identifier.
    QFile file(website.assets.find(expectedPng.id())->filePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), png);
}

// The inline image has the bytes of the existing asset and falls back to png, so both have one
// identifier. The unchanged directory shows that the stored asset was kept and not replaced by a
// newly made one.
TEST(WebsiteAssets, MigrationKeepsAnAssetAlreadyStoredUnderTheSameIdentifier)
{
    const MediaAsset existing("bytes", QStringLiteral("png"));
    Website website;
    website.assets.insert(existing.id(), existing);
    Component image(ComponentKind::Image);
    image.imageData = QByteArray("bytes");
    Section section;
    section.components = {image};
    website.pages[0].sections = {section};
    website.migrateLegacyMedia();
    // Must stop on failure, because first() needs a non-empty map.
    ASSERT_EQ(website.assets.size(), 1);
    EXPECT_EQ(website.assets.first().directory(), existing.directory());
}

} // namespace
} // namespace tovalen
