/*
 * Builds small sites whose section has a picture background, draws them on the canvas and checks
 * colours and geometry at chosen points. BackgroundSite makes the site, BackgroundHarness shows it
 * unscaled and turns fractions of the band into page points, and the tests compare the pixels
 * there with the colour, picture and overlay that the section asks for. One test drives
 * SectionImageBackground directly with a counted decoder, to separate reading a picture's
 * proportions from decoding it. The last test draws two sections both on the canvas and in
 * Chromium and compares where each coloured quadrant lands; it is skipped where Chromium is not
 * found.
 */
#include "canvas/SectionImageBackground.h"
#include "../../kit/render/DecodeBombs.h"
#include "CanvasTestSupport.h"
#include "HeadlessChromium.h"
#include "PictureFixtures.h"
#include "render/FaviconCache.h"
#include "render/HTMLRenderer.h"

#include <QFile>
#include <QStandardPaths>
#include <functional>
#include <gtest/gtest.h>

namespace tovalen {
namespace {

using namespace test;

const QColor bandColour("#DDEEFF");

// One page with one section on a light blue band, a spacer inside, and a picture
// of `bytes` as its background, without overlay unless `shape` sets one.
struct BackgroundSite
{
    Website site;
    QUuid section;

    explicit BackgroundSite(const QByteArray& bytes, const std::function<void(Section&)>& shape = {})
    {
        site.contentWidth = 1100;
        const MediaAsset asset(bytes, QStringLiteral("png"));
        // The asset is stored under its own id, and the section refers to it by that same id. A
        // case that changes only the section's id, such as "gone.png", therefore has a reference
        // that finds nothing although the picture is still in the site.
        site.assets.insert(asset.id(), asset);
        Section band;
        // Both site-wide defaults are switched off so that the band's own colour and padding
        // count. The probes depend on them: the colour shows wherever the picture does not, and
        // the padding is part of the band's height.
        band.usesSiteBackground = false;
        band.background = bandColour.name();
        band.usesSitePadding = false;
        band.padding = 40;
        band.backgroundAssetID = asset.id();
        // An explicit 0 is needed for a plain picture: the cases below expect an unset opacity to
        // darken it with 30 % black.
        band.overlayOpacity = 0;
        Component spacer(ComponentKind::Spacer);
        spacer.spacingHeight = 120;
        band.components = {spacer};
        // Runs after every default is set and before the band is copied into the page, so a case
        // can override any of the values above. A change to the band after that copy would not
        // reach the site.
        if (shape)
            shape(band);
        site.pages[0].sections = {band};
        section = band.id;
    }
};

// The canvas at 100 %, so that page points are screen pixels.
struct BackgroundHarness : CanvasHarness
{
    explicit BackgroundHarness(const Website& site,
                               CanvasImageCache::Decode decode = CanvasImageCache::decodeFile)
        : CanvasHarness(site, {1400, 1000}, std::move(decode))
    {
        state().setFitCanvas(false);
    }

    // Valid only for a page with at least one section; BackgroundSite makes exactly one, so index
    // 0 is the band under test.
    const SectionBandItem& band() const { return *page().bands().at(0); }
    // The band's background in page coordinates.
    QRectF backgroundRect() const { return band().backgroundRect().translated(band().pos()); }
    // The colour at a fraction of the band's background.
    QColor at(const QImage& shot, double across, double down) const
    {
        // Fractions keep the probes independent of the band's position on the page. In a band 1180
        // wide and 212 high, (0.25, 0.2) is the point 295 to the right of and 42.4 below its top
        // left corner.
        const QRectF rect = backgroundRect();
        return pixelAtPage(shot, {rect.left() + rect.width() * across, rect.top() + rect.height() * down});
    }
};

// The colour expected where an overlay lies on the picture: each channel is a weighted mean,
// rounded to the nearest integer. With black at 0.3, a channel of 200 becomes 200 × 0.7 = 140;
// with an overlay channel of 255 at 0.5 over 0 it becomes 127.5, rounded to 128. The alpha of both
// colours is ignored.
QColor dimmed(const QColor& colour, const QColor& overlay, double opacity)
{
    const auto mix = [opacity](int under, int over) {
        return int(std::lround(under * (1 - opacity) + over * opacity));
    };
    return QColor(mix(colour.red(), overlay.red()), mix(colour.green(), overlay.green()),
                  mix(colour.blue(), overlay.blue()));
}

// Each case shapes the section, draws it once and probes a few points. The pictures have four
// differently coloured quadrants, so the colour at a point tells which part of the picture lies
// there. With cover at the top, 212 of 1180 rows are visible, all within the upper 590, so even
// the probe at 0.8 must show a top quadrant.
TEST(SectionImageBackground, ColourPictureAndOverlayAsTheSectionSays)
{
    QtWarningGuard guard;
    struct Probe
    {
        double across, down;
        QColor expected;
    };
    struct Case
    {
        const char* name;
        QByteArray picture;
        std::function<void(Section&)> shape;
        QList<Probe> probes;
    };
    const QByteArray square = quadrantPng(200, 200);
    const QList<Case> cases{
        // 1180 wide and 212 high: the square covers it 1180 high, cropped at the top or bottom.
        {"cover at the top",
         square,
         [](Section& s) { s.backgroundY = 0; },
         {{0.25, 0.2, quadrantTopLeft}, {0.75, 0.8, quadrantTopRight}}},
        {"cover at the bottom",
         square,
         [](Section& s) { s.backgroundY = 1; },
         {{0.25, 0.2, quadrantBottomLeft}, {0.75, 0.8, quadrantBottomRight}}},
        {"cover in the middle",
         square,
         [](Section& s) { s.backgroundY = 0.5; },
         {{0.25, 0.3, quadrantTopLeft}, {0.25, 0.7, quadrantBottomLeft}}},
        // Shown whole, a 400 × 100 picture is 295 high in a band that its content makes 332 high.
        {"contain is centred",
         quadrantPng(400, 100),
         [](Section& s) {
             // The spare height is 332 - 295 = 37, so 18.5 of plain band stays above and below the
             // picture. The probes at 0.02 and 0.98 fall at about 7 and 325, inside those strips;
             // those at 0.35 and 0.65 fall at about 116 and 216, in the picture's upper and lower
             // halves.
             s.backgroundSizing = QStringLiteral("full");
             s.components[0].spacingHeight = 240;
             // Position 0, 0 would push the picture to the top left corner if it applied here. The
             // colour expected at 0.02 shows that a picture shown whole is centred regardless.
             s.backgroundX = 0;
             s.backgroundY = 0;
         },
         {{0.5, 0.02, bandColour},
          {0.5, 0.98, bandColour},
          {0.25, 0.35, quadrantTopLeft},
          {0.75, 0.65, quadrantBottomRight}}},
        {"black overlay at the default opacity",
         square,
         [](Section& s) {
             // Unset, not 0: this is the one case that relies on the default strength, which the
             // expected colours take as 0.3.
             s.overlayOpacity.reset();
             s.backgroundY = 0;
         },
         {{0.25, 0.5, dimmed(quadrantTopLeft, Qt::black, 0.3)},
          {0.75, 0.5, dimmed(quadrantTopRight, Qt::black, 0.3)}}},
        {"overlay colour at its opacity",
         square,
         [](Section& s) {
             s.overlayColor = QStringLiteral("#00FF00");
             s.overlayOpacity = 0.5;
             s.backgroundY = 0;
         },
         {{0.25, 0.5, dimmed(quadrantTopLeft, Qt::green, 0.5)}}},
        {"no overlay without a readable picture",
         QByteArray("not a picture"),
         [](Section& s) { s.overlayOpacity = 0.8; },
         {{0.2, 0.5, bandColour}, {0.9, 0.1, bandColour}}},
        {"no overlay without the asset",
         square,
         [](Section& s) {
             // The picture itself remains in the site, so only the lookup fails. The strong
             // overlay would visibly darken the band if it were drawn without a picture.
             s.backgroundAssetID = QStringLiteral("gone.png");
             s.overlayOpacity = 0.8;
         },
         {{0.2, 0.5, bandColour}}},
        // 30000 × 30000 pixels: refused from its header, never decoded.
        {"a huge picture leaves the colour",
         jpegFile(0xC0, 30000, 30000, QByteArray(3, 0x11), 3),
         [](Section& s) { s.overlayOpacity = 0.8; },
         {{0.2, 0.5, bandColour}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BackgroundHarness harness(BackgroundSite(c.picture, c.shape).site);
        const QImage shot = harness.shot();
        const QRectF rect = harness.backgroundRect();
        // The fractions and the picture heights worked out for the cases hold only for this width.
        EXPECT_EQ(rect.width(), 1180);
        for (const Probe& probe : c.probes) {
            const QColor seen = harness.at(shot, probe.across, probe.down);
            EXPECT_TRUE(nearColour(seen, probe.expected, 3))
                << probe.across << "," << probe.down << ": " << seen.name().toStdString() << " not "
                << probe.expected.name().toStdString();
        }
    }
}

// The width limit needs both a picture and the "content" setting; the three cases switch each of
// them off in turn. With both, the background is 900 wide in a page of 1100, leaving (1100 - 900)
// / 2 = 100 on either side.
TEST(SectionImageBackground, ABackgroundThatMatchesTheContentIsAsWideAsTheContent)
{
    QtWarningGuard guard;
    struct Case
    {
        const char* name;
        bool picture;
        bool matchesContent;
        double width;
    };
    // A content width of 900 gives the desktop canvas its least width, 1100.
    const double page = 1100;
    for (const Case& c : {Case{"content width with a picture", true, true, 900},
                          Case{"full width with a picture", true, false, page},
                          Case{"no picture, never limited", false, true, page}}) {
        SCOPED_TRACE(c.name);
        BackgroundSite fixture(quadrantPng(200, 200), [&c](Section& s) {
            s.backgroundY = 0;
            // Dropping the reference leaves the "content" setting in place, so the third case
            // shows that the setting alone does not narrow a plain colour.
            if (!c.picture)
                s.backgroundAssetID.reset();
            if (c.matchesContent)
                s.backgroundWidth = QStringLiteral("content");
        });
        fixture.site.contentWidth = 900;
        BackgroundHarness harness(fixture.site);
        // The expected widths, the left edge and the probe points are all computed from this
        // width, so going on with another would only give misleading failures.
        ASSERT_EQ(harness.view->viewportWidth(), page);
        const QRectF rect = harness.backgroundRect();
        EXPECT_EQ(rect.width(), c.width);
        EXPECT_EQ(rect.left(), (page - c.width) / 2);
        // The band itself still spans the page: it takes clicks and its outline there.
        EXPECT_EQ(harness.band().boundingRect().width(), page);
        const QImage shot = harness.shot();
        const double y = rect.center().y();
        // (1100 - 900) / 4 = 50 is the middle of the 100 wide margin beside a narrowed background.
        // In a full-width band the same point lies in the background, and must then match the
        // colour seen inside.
        const QColor beside = harness.pixelAtPage(shot, {(page - 900) / 4, y});
        const QColor inside = harness.pixelAtPage(shot, {rect.left() + 60, y});
        EXPECT_TRUE(nearColour(inside, c.picture ? quadrantTopLeft : bandColour, 3))
            << inside.name().toStdString();
        EXPECT_TRUE(nearColour(beside, c.width < page ? QColor(Qt::white) : inside, 3))
            << beside.name().toStdString();
        // The content keeps its own width and stays inside the background.
        EXPECT_LE(harness.band().contentRect().width(), 900);
        // The content rectangle is in the band's own coordinates and the background rectangle in
        // the page's, so the first is moved by the band's position before they are compared.
        EXPECT_TRUE(rect.contains(harness.band().contentRect().translated(harness.band().pos())));
    }
}

// First uses the background object without a canvas, then a canvas with the same counting decoder.
// The counter must stay at 0 through layout, reach 1 at the first drawing and stay there after an
// edit. A decode during layout would still give the right ratio, so only the counter can reveal
// it.
TEST(SectionImageBackground, TheRatioOfAWholePictureComesFromItsHeaderAlone)
{
    QtWarningGuard guard;
    int decodes = 0;
    const CanvasImageCache::Decode counting = [&decodes](const QString& path, int side) {
        ++decodes;
        return CanvasImageCache::decodeFile(path, side);
    };
    const BackgroundSite fixture(quadrantPng(400, 100),
                                 [](Section& s) { s.backgroundSizing = QStringLiteral("full"); });
    CanvasImageCache images(counting);
    SectionImageBackground background;
    // True means that something changed, as it must on the first call; the repeated call below
    // must return false.
    ASSERT_TRUE(background.sync(fixture.site.pages[0].sections[0], fixture.site, &images));
    ASSERT_TRUE(background.layout().ratio.has_value());
    EXPECT_DOUBLE_EQ(*background.layout().ratio, 4);
    EXPECT_FALSE(background.layout().widthLimit.has_value());
    EXPECT_EQ(decodes, 0);
    // The same values again change nothing.
    EXPECT_FALSE(background.sync(fixture.site.pages[0].sections[0], fixture.site, &images));

    // On the canvas: the band takes the picture's proportions before anything is drawn.
    BackgroundHarness harness(fixture.site, counting);
    // The spacer and padding need less height than 295, so the picture's ratio decides: 1180 / 4 =
    // 295.
    EXPECT_DOUBLE_EQ(harness.backgroundRect().height(), 1180 / 4.0);
    EXPECT_EQ(decodes, 0);
    harness.shot();
    EXPECT_EQ(decodes, 1);
    // Read once per picture: with its file gone, the band keeps the proportions it read.
    ASSERT_TRUE(QFile::remove(fixture.site.assets.first().filePath()));
    Website changed = harness.site();
    // The smaller padding makes the section differ from the one shown, while its picture reference
    // stays the same.
    changed.pages[0].sections[0].padding = 30;
    harness.view->write(changed);
    EXPECT_DOUBLE_EQ(harness.backgroundRect().height(), 1180 / 4.0);
    EXPECT_EQ(decodes, 1);
}

// The bounding box of the pixels of `image` close to `colour`.
QRect boxOf(const QImage& image, const QRect& area, const QColor& colour)
{
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (nearColour(image.pixelColor(x, y), colour, 8))
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

// The two pictures use separate sets of colours, in the order top left, top right, bottom left,
// bottom right. That lets each picture be found by searching the whole page, without knowing first
// where its band begins.
const QList<QColor> coverColours{quadrantTopLeft, quadrantTopRight, quadrantBottomLeft, quadrantBottomRight};
const QList<QColor> wholeColours{QColor(0x00, 0xFF, 0xFF), QColor(0xFF, 0x00, 0xFF), QColor(0xFF, 0x80, 0x00),
                                 QColor(0x80, 0x00, 0x80)};

// Two sections: a 400 × 200 picture covering a band of the content width at its
// bottom, and a 400 × 100 picture shown whole in a band of its proportions.
Website agreementSite()
{
    Website site;
    site.contentWidth = 1100;
    const MediaAsset cover(quadrantPng(400, 200, coverColours), QStringLiteral("png"));
    const MediaAsset whole(quadrantPng(400, 100, wholeColours), QStringLiteral("png"));
    site.assets.insert(cover.id(), cover);
    site.assets.insert(whole.id(), whole);
    Section covered;
    covered.backgroundAssetID = cover.id();
    covered.backgroundWidth = QStringLiteral("content");
    // At 1100 wide the 400 × 200 picture is 550 high and exactly fills the band's width, so no
    // width is left over for this value to move; only the vertical position shifts the picture.
    covered.backgroundX = 0.3;
    covered.backgroundY = 1;
    covered.overlayOpacity = 0;
    Component spacer(ComponentKind::Spacer);
    spacer.spacingHeight = 240;
    covered.components = {spacer};
    Section shownWhole;
    shownWhole.backgroundAssetID = whole.id();
    shownWhole.backgroundSizing = QStringLiteral("full");
    shownWhole.overlayOpacity = 0;
    Component small(ComponentKind::Spacer);
    // Kept low so that the content does not decide the height: the picture's ratio of 4 makes the
    // band 1180 / 4 = 295 high.
    small.spacingHeight = 20;
    shownWhole.components = {small};
    site.pages[0].sections = {covered, shownWhole};
    return site;
}

// Each colour's box, relative to the corner of the box of all four.
struct Quadrants
{
    QRect all;
    QList<QRect> boxes;
};

// Works in two passes, because the common corner is known only once all boxes are united. The
// boxes keep the order of the colours and end up relative to that corner, so a canvas shot and a
// browser shot can be compared even if the band starts at different heights in them.
Quadrants quadrantsOf(const QImage& image, const QRect& area, const QList<QColor>& colours)
{
    Quadrants found;
    for (const QColor& colour : colours) {
        const QRect box = boxOf(image, area, colour);
        found.all |= box;
        found.boxes.append(box);
    }
    for (QRect& box : found.boxes)
        box.translate(-found.all.topLeft());
    return found;
}

TEST(SectionImageBackground, PicturesSitWhereTheBrowserPutsThem)
{
    const QString chromium = QStandardPaths::findExecutable(QStringLiteral("chromium"));
    if (chromium.isEmpty())
        GTEST_SKIP() << "chromium is not installed; scripts/install-deps installs it";
    QtWarningGuard guard;
    const Website site = agreementSite();
    CanvasHarness harness(site, {1400, 1100});
    harness.state().setFitCanvas(false);
    // The browser window below is given the same width; with different widths the two layouts
    // could not be compared.
    ASSERT_EQ(harness.view->viewportWidth(), 1180);
    // The canvas shot also holds what surrounds the page, so the page's corner within it is needed
    // both to limit the search and to subtract from absolute positions.
    const QPoint origin = harness.canvas->viewportPoint({0, 0});
    const QImage canvasShot = harness.shot();
    const QRect canvasPage(origin, QSize(1180, 900));

    FaviconCache icons;
    QString failure;
    const QImage browserShot = chromiumScreenshotOf(
        chromium, HTMLRenderer::html(site, site.pages[0], true, icons), {1180, 900}, failure);
    // Also catches a screenshot that did not succeed, and prints the reason that was handed back.
    ASSERT_EQ(browserShot.width(), 1180) << failure.toStdString();
    if (const QString saveTo = qEnvironmentVariable("TOVALEN_AGREEMENT_SHOTS"); !saveTo.isEmpty()) {
        canvasShot.copy(canvasPage).save(saveTo + QStringLiteral("-backgrounds-canvas.png"));
        browserShot.save(saveTo + QStringLiteral("-backgrounds-browser.png"));
    }

    // The covered band: the content's width, centred; the picture 1100 × 550 at its
    // bottom, so that its lower half stands 275 high above the band's bottom edge
    // however high the content makes the band.
    const Quadrants canvasCover = quadrantsOf(canvasShot, canvasPage, coverColours);
    const Quadrants browserCover = quadrantsOf(browserShot, browserShot.rect(), coverColours);
    EXPECT_NEAR(browserCover.all.left(), 40, 1);
    EXPECT_NEAR(browserCover.all.width(), 1100, 1);
    EXPECT_NEAR(canvasCover.all.left() - origin.x(), browserCover.all.left(), 1);
    EXPECT_NEAR(canvasCover.all.width(), browserCover.all.width(), 2);
    for (qsizetype index = 0; index < coverColours.size(); ++index) {
        SCOPED_TRACE(coverColours[index].name().toStdString());
        const QRect seen = canvasCover.boxes[index];
        const QRect rendered = browserCover.boxes[index];
        EXPECT_NEAR(seen.left(), rendered.left(), 1);
        EXPECT_NEAR(seen.right(), rendered.right(), 1);
        // Measured from the band's bottom edge, where the crop position holds the picture.
        const auto fromBottom = [](const Quadrants& quadrants, int y) { return quadrants.all.height() - y; };
        EXPECT_NEAR(fromBottom(canvasCover, seen.bottom()), fromBottom(browserCover, rendered.bottom()), 1);
        // Indices 2 and 3 are the bottom quadrants. The top edges of the upper two are cut off by
        // the band, so they depend on its height and are not compared.
        if (index >= 2) {
            EXPECT_NEAR(fromBottom(browserCover, rendered.top()), 275, 1);
            EXPECT_NEAR(fromBottom(canvasCover, seen.top()), fromBottom(browserCover, rendered.top()), 1);
        }
    }
    // The whole picture: a band of the picture's proportions across the page, filled by it.
    const Quadrants canvasWhole = quadrantsOf(canvasShot, canvasPage, wholeColours);
    const Quadrants browserWhole = quadrantsOf(browserShot, browserShot.rect(), wholeColours);
    EXPECT_NEAR(browserWhole.all.width(), 1180, 1);
    EXPECT_NEAR(browserWhole.all.height(), 295, 1);
    EXPECT_NEAR(canvasWhole.all.width(), browserWhole.all.width(), 2);
    EXPECT_NEAR(canvasWhole.all.height(), browserWhole.all.height(), 2);
    for (qsizetype index = 0; index < wholeColours.size(); ++index) {
        SCOPED_TRACE(wholeColours[index].name().toStdString());
        const QRect seen = canvasWhole.boxes[index];
        const QRect rendered = browserWhole.boxes[index];
        // The canvas's band outline dims the last pixel row and column.
        EXPECT_NEAR(seen.left(), rendered.left(), 2);
        EXPECT_NEAR(seen.top(), rendered.top(), 2);
        EXPECT_NEAR(seen.right(), rendered.right(), 2);
        EXPECT_NEAR(seen.bottom(), rendered.bottom(), 2);
    }
}

} // namespace
} // namespace tovalen
