#include "CanvasTestSupport.h"
#include "HeadlessChromium.h"
#include "canvas/ComponentCellItem.h"
#include "render/FaviconCache.h"
#include "render/HTMLRenderer.h"

#include <QStandardPaths>
#include <gtest/gtest.h>

namespace tovalen {
namespace {

using namespace test;

const QColor agreementBand("#F0E0D0");
const QColor agreementButton("#2563EB");
const QColor agreementDivider("#00AA00");

// Two columns: a button and, beside it, a picture at half width aligned right; a
// divider below the button.
Website agreementSite()
{
    Website site;
    site.contentWidth = 1100;
    const MediaAsset asset(redBluePng(), QStringLiteral("png"));
    site.assets.insert(asset.id(), asset);
    Section section;
    section.setColumnCount(2);
    section.usesSiteBackground = false;
    section.background = agreementBand.name();
    Component button(ComponentKind::Button);
    button.content = QStringLiteral("Go");
    // A button without a destination is drawn faded by the browser.
    button.link = QStringLiteral("https://example.com/");
    Component image(ComponentKind::Image);
    image.assetID = asset.id();
    image.imageWidthPercent = 50;
    image.alignment = QStringLiteral("right");
    Component divider(ComponentKind::Divider);
    divider.color = agreementDivider.name();
    divider.lineThickness = 4;
    section.components = {button, image, divider};
    site.pages[0].sections = {section};
    return site;
}

bool close(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) <= 8 && std::abs(a.green() - b.green()) <= 8 &&
           std::abs(a.blue() - b.blue()) <= 8;
}

// The bounding box of the pixels of `image` inside `area` that match `test`.
QRect boxOf(const QImage& image, const QRect& area, const std::function<bool(const QColor&)>& test)
{
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (test(image.pixelColor(x, y)))
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

struct Measured
{
    QRect band, button, picture, divider;
};

Measured measure(const QImage& image, const QRect& page)
{
    const auto moved = [&page](QRect box) { return box.translated(-page.topLeft()); };
    return {moved(boxOf(image, page, [](const QColor& c) { return close(c, agreementBand); })),
            moved(boxOf(image, page, [](const QColor& c) { return close(c, agreementButton); })),
            moved(boxOf(image, page,
                        [](const QColor& c) {
                            return (c.red() > 230 && c.green() < 25 && c.blue() < 25) ||
                                   (c.blue() > 230 && c.red() < 25 && c.green() < 25);
                        })),
            moved(boxOf(image, page, [](const QColor& c) { return close(c, agreementDivider); }))};
}

TEST(CanvasRendererAgreement, ColumnsPicturesAndButtonsSitWhereTheBrowserPutsThem)
{
    const QString chromium = QStandardPaths::findExecutable(QStringLiteral("chromium"));
    if (chromium.isEmpty())
        GTEST_SKIP() << "chromium is not installed; scripts/install-deps installs it";
    QtWarningGuard guard;
    const Website site = agreementSite();
    CanvasHarness harness(site, {1400, 1000});
    harness.state().setFitCanvas(false);
    const double width = harness.view->viewportWidth();
    ASSERT_EQ(width, 1180);
    const QPoint origin = harness.canvas->viewportPoint({0, 0});
    const QImage canvasShot = harness.shot();
    const Measured canvas = measure(canvasShot, QRect(origin, QSize(int(width), 600)));

    FaviconCache icons;
    QString failure;
    const QImage browserShot = chromiumScreenshotOf(
        chromium, HTMLRenderer::html(site, site.pages[0], true, icons), {1180, 600}, failure);
    ASSERT_EQ(browserShot.width(), 1180) << failure.toStdString();
    const Measured rendered = measure(browserShot, browserShot.rect());
    const QString saveTo = qEnvironmentVariable("TOVALEN_AGREEMENT_SHOTS");
    if (!saveTo.isEmpty()) {
        canvasShot.copy(QRect(origin, QSize(int(width), 600))).save(saveTo + QStringLiteral("-canvas.png"));
        browserShot.save(saveTo + QStringLiteral("-browser.png"));
    }

    // Bands span the page in both; the canvas draws its one-pixel band outline on the edge.
    EXPECT_EQ(rendered.band.left(), 0);
    EXPECT_EQ(rendered.band.right(), 1179);
    EXPECT_NEAR(canvas.band.left(), rendered.band.left(), 1);
    EXPECT_NEAR(canvas.band.right(), rendered.band.right(), 1);
    // Content sits inside its column by the cell padding on the canvas.
    const int padding = int(ComponentCellItem::padding);
    EXPECT_NEAR(canvas.divider.left(), rendered.divider.left() + padding, 1);
    EXPECT_NEAR(canvas.divider.right(), rendered.divider.right() - padding, 1);
    EXPECT_NEAR(canvas.button.left(), rendered.button.left() + padding, 1);
    EXPECT_NEAR(canvas.button.width(), rendered.button.width(), 2);
    EXPECT_NEAR(canvas.button.height(), rendered.button.height(), 2);
    // Half the padded column's width, at its right: the left edge meets the browser's.
    EXPECT_NEAR(canvas.picture.left(), rendered.picture.left(), 1);
    EXPECT_NEAR(canvas.picture.right(), rendered.picture.right() - padding, 1);
    EXPECT_NEAR(canvas.picture.height(), canvas.picture.width() / 2.0, 1);
}

} // namespace
} // namespace tovalen
