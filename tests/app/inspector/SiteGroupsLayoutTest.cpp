/*
 * Renders the inspector column at two widths and checks that its content fits and that colour
 * wells show the stored site colours. The fixture site supplies three colours that differ from one
 * another, plus a favicon. The column is fixed at 280 and then at 250, and its geometry is
 * measured once the layout has settled. The same content widget is then grabbed as a picture, and
 * the middle pixel of three swatches is compared with the stored values.
 */
#include "SiteGroupTestSupport.h"
#include "inspector/ColorWell.h"
#include "inspector/InspectorCard.h"
#include "inspector/NavigationGroup.h"
#include "inspector/SiteLayoutGroup.h"

#include <QDir>
#include <QFile>
#include <QScrollBar>

namespace tovalen::test {
namespace {

class SiteGroupsLayoutTest : public SiteGroupTest
{
protected:
    // The site's background and navigation colours, distinct from anything else drawn,
    // and a favicon, so that every row of the groups shows.
    static Website colouredSite()
    {
        Website site;
        SiteDesign design;
        design.setBackground(QStringLiteral("#16A34A"));
        site.setStyles(design);
        SharedSiteContent shared = site.shared();
        SharedTextStyle navigation;
        navigation.color = QStringLiteral("#9333EA");
        navigation.background = QStringLiteral("#DC2626");
        shared.setNavigationAppearance(navigation);
        shared.headerText = QStringLiteral("A shared header long enough to wrap inside the narrow column");
        site.setShared(shared);
        QFile icon(QStringLiteral(":/TovalenIcon.png"));
        if (!icon.open(QIODevice::ReadOnly))
            throw std::runtime_error("the built-in icon is not compiled in");
        const MediaAsset favicon(icon.readAll(), QStringLiteral("png"));
        // The favicon is chosen by id, so the image has to sit in the assets under that id, or the
        // favicon row stays hidden.
        site.assets.insert(favicon.id(), favicon);
        site.libraryAssetIDs.insert(favicon.id());
        site.faviconAssetID = favicon.id();
        return site;
    }

    // The colour at the middle of a well's swatch in a picture of the column's content.
    QColor swatchColour(const QImage& picture, const ColorWell& well) const
    {
        const QPoint centre = well.mapTo(panel().widget(), QPoint(4 + 12, well.height() / 2));
        // Widget coordinates are logical while pixelColor counts device pixels: at a ratio of 2
        // the point (16, 12) is read at (32, 24).
        return picture.pixelColor(centre * picture.devicePixelRatio());
    }
};

TEST_F(SiteGroupsLayoutTest, AtTheColumnsWidthsEverythingFitsAndTheWellsShowTheSiteColours)
{
    open(colouredSite());
    harness->state().setPageID(site().pages.at(0).id);
    harness->groups.setValue(InspectorGroupFlags::Flag::KeepInspectorGroupsOpen, true);
    for (const int width : {280, 250}) {
        SCOPED_TRACE(width);
        harness->content->inspector()->setFixedWidth(width);
        // Lets pending resize and layout events run; measured earlier, the content could still
        // have the geometry of the previous width.
        QApplication::processEvents();
        ASSERT_EQ(harness->content->inspector()->width(), width);
        QWidget& content = *panel().widget();
        EXPECT_LE(content.width(), panel().viewport()->width())
            << "no part of the column is cut off at the right";
        EXPECT_LE(content.minimumSizeHint().width(), panel().viewport()->width());
        EXPECT_FALSE(panel().horizontalScrollBar()->isVisible());
        for (const InspectorCard* card : panel().groupCards().mid(0, 6)) {
            EXPECT_TRUE(card->isExpanded()) << card->title().toStdString();
            // Takes the card's right edge in content coordinates, so a card pushed sideways fails
            // as well as one that is too wide.
            EXPECT_LE(card->mapTo(&content, QPoint(card->width(), 0)).x(), content.width());
        }

        const QImage picture = content.grab().toImage();
        // Pictures are saved only when the variable names a folder; an ordinary run leaves no
        // files.
        if (const QString folder = qEnvironmentVariable("TOVALEN_INSPECTOR_GRABS"); !folder.isEmpty())
            picture.save(QDir(folder).filePath(QStringLiteral("inspector-%1.png").arg(width)));
        EXPECT_EQ(swatchColour(picture, *panel().siteLayoutGroup()->background()), QColor("#16A34A"));
        EXPECT_EQ(swatchColour(picture, *panel().navigationGroup()->background()), QColor("#DC2626"));
        EXPECT_EQ(swatchColour(picture, *panel().navigationGroup()->textColor()), QColor("#9333EA"));
    }
}

} // namespace
} // namespace tovalen::test
