/*
 * Checks how a site's favicon is shown, taken from the built-in icon, removed, and picked through
 * the asset library. A favicon is an id that points into the site's assets, and library membership
 * is a separate set of ids, so the cases look at the three apart. Buttons are clicked in a live
 * panel, and the harness's call log and undo count show in which order the editor acted and
 * whether a step was made. The log is drained before such a click, so that calls from opening the
 * site do not count.
 */
#include "inspector/SiteIconGroup.h"
#include "SiteGroupTestSupport.h"
#include "sheets/AssetBrowser.h"
#include "sheets/EditorSheetHost.h"
#include "widgets/AssetThumbnail.h"

#include <QCryptographicHash>
#include <QFile>
#include <QLabel>
#include <QPushButton>

namespace tovalen::test {
namespace {

QByteArray builtInIconBytes()
{
    QFile file(SiteIconGroup::builtInIconResource());
    // Throws rather than returning empty bytes, whose hash would give a plausible but wrong
    // expected id.
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("the built-in icon is not compiled in");
    return file.readAll();
}

class SiteIconGroupTest : public SiteGroupTest
{
protected:
    SiteIconGroup& group() const { return *panel().siteIconGroup(); }
    // Asks whether the widget would show if the group did, so a collapsed card or hidden window
    // around the group does not change the answer.
    bool shown(QWidget* widget) const { return widget->isVisibleTo(&group()); }

    // A site whose favicon is a library image of its own.
    static Website siteWithFavicon()
    {
        Website site;
        // The bytes need not decode: the cases compare ids and row visibility, never pixels.
        const MediaAsset image(QByteArray("not really a picture"), QStringLiteral("png"));
        site.assets.insert(image.id(), image);
        site.libraryAssetIDs.insert(image.id());
        site.faviconAssetID = image.id();
        return site;
    }
};

TEST_F(SiteIconGroupTest, TheRowShowsOnlyForAStoredFavicon)
{
    Website dangling;
    // An id that no asset has; the group must treat it like no favicon at all.
    dangling.faviconAssetID = QStringLiteral("0000-png");
    const std::pair<const char*, Website> cases[] = {
        {"none", Website()}, {"dangling", dangling}, {"stored", siteWithFavicon()}};
    for (const auto& [name, stored] : cases) {
        SCOPED_TRACE(name);
        open(stored);
        const bool expected = std::string(name) == "stored";
        EXPECT_EQ(shown(group().faviconRow()), expected);
        const std::optional<MediaAsset>& thumbnail = group().faviconThumbnail()->asset();
        EXPECT_EQ(thumbnail ? std::optional(thumbnail->id()) : std::nullopt,
                  expected ? stored.faviconAssetID : std::nullopt);
        EXPECT_EQ(shown(group().removeButton()), expected);
        EXPECT_TRUE(shown(group().builtInButton()));
        EXPECT_TRUE(shown(group().chooseButton()));
    }
    EXPECT_EQ(group().chooseButton()->text(), QStringLiteral("Choose Favicon from Assets\u2026"));
    EXPECT_EQ(group().faviconThumbnail()->size(), QSize(32, 32));
    bool noteFound = false;
    for (const QLabel* label : group().findChildren<QLabel*>())
        noteFound |= label->text() ==
                     "Select an image in Assets, then choose Use as Favicon. A simple square image "
                     "works best at small sizes.";
    EXPECT_TRUE(noteFound);
}

TEST_F(SiteIconGroupTest, TheBuiltInIconBecomesALibraryImageAndTheFaviconInOneStep)
{
    const Website before = siteWithFavicon();
    const QString previous = *before.faviconAssetID;
    open(before);
    // The id is derived from the content: the lower-case hex SHA-256 of the bytes, a dash and the
    // extension. Equal bytes therefore give an equal id, which is why the second use below finds
    // its image already stored.
    const QString expectedID =
        QString::fromLatin1(
            QCryptographicHash::hash(builtInIconBytes(), QCryptographicHash::Sha256).toHex()) +
        "-png";
    for (int use = 1; use <= 2; ++use) {
        SCOPED_TRACE(use);
        const qsizetype steps = harness->undoSteps();
        harness->takeCalls();
        group().builtInButton()->click();
        EXPECT_EQ(site().faviconAssetID, expectedID);
        EXPECT_TRUE(site().assets.contains(expectedID));
        EXPECT_TRUE(site().libraryAssetIDs.contains(expectedID));
        EXPECT_TRUE(site().libraryAssetIDs.contains(previous)) << "the replaced image stays in the library";
        // The previous favicon and the built-in icon; a second use adds no third entry.
        EXPECT_EQ(site().libraryAssetIDs.size(), 2);
        // The second use stores the very same site, which makes no step.
        EXPECT_EQ(harness->undoSteps(), steps + (use == 1 ? 1 : 0));
        const QStringList calls = harness->takeCalls();
        // Open editing has to end before the write; later calls are left uncompared.
        EXPECT_EQ(calls.mid(0, 2), QStringList({"endEditing", "write"}));
    }
    EXPECT_TRUE(shown(group().faviconRow()));
}

TEST_F(SiteIconGroupTest, RemoveClearsOnlyTheChoice)
{
    open(siteWithFavicon());
    const QString image = *site().faviconAssetID;
    harness->takeCalls();
    group().removeButton()->click();
    EXPECT_EQ(site().faviconAssetID, std::nullopt);
    EXPECT_TRUE(site().assets.contains(image));
    EXPECT_TRUE(site().libraryAssetIDs.contains(image));
    EXPECT_EQ(harness->takeCalls().mid(0, 2), QStringList({"endEditing", "write"}));
    EXPECT_FALSE(shown(group().faviconRow()));
}

TEST_F(SiteIconGroupTest, AFailedReadShowsTheAlertAndChangesNothing)
{
    open(siteWithFavicon());
    const Website before = site();
    const qsizetype steps = harness->undoSteps();
    // Points the group at a resource that does not exist, so that the click fails while reading,
    // before editing is ended or the site is written.
    group().setIconResource(QStringLiteral(":/NoSuchIcon.png"));
    harness->takeCalls();
    group().builtInButton()->click();
    EXPECT_EQ(harness->state().message(),
              QStringLiteral(
                  "Could not load the Quenbry Studio icon: The file couldn’t be opened because there is no "
                  "such file."));
    EXPECT_EQ(site(), before);
    EXPECT_EQ(harness->undoSteps(), steps);
    EXPECT_TRUE(harness->takeCalls().isEmpty()) << "no group ends and nothing is written";
}

TEST_F(SiteIconGroupTest, ChoosingFromAssetsOpensTheImageLibrary)
{
    open(Website());
    ASSERT_FALSE(harness->state().showAssets());
    group().chooseButton()->click();
    EXPECT_TRUE(harness->state().showAssets());
    const QList<QDialog*> sheets = harness->content->sheets()->openSheets();
    ASSERT_EQ(sheets.size(), 1);
    EXPECT_TRUE(qobject_cast<AssetBrowser*>(sheets.first()));
    harness->view->closeAssets();
}

} // namespace
} // namespace tovalen::test
