/*
 * Opens a served preview in headless Chromium, takes a screenshot and counts pixels to show that
 * both the stylesheet and an image reached the browser. The site uses two flat colours, one for
 * the page background and one for a PNG asset, so that each can be found by itself in the picture.
 */
#include "preview/BrowserPreviewServer.h"

#include "HeadlessChromium.h"
#include "PreviewTestSupport.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tovalen {
namespace {

const QColor siteBackground(46, 139, 87); // only styles.css paints it
const QColor photoColour(220, 20, 60);

Website siteForTheBrowser()
{
    QImage photo(400, 300, QImage::Format_RGB32);
    photo.fill(photoColour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "png").write(photo);
    const MediaAsset asset(bytes, QStringLiteral("png"));

    Website site;
    site.assets.insert(asset.id(), asset);
    SiteDesign design;
    design.setBackground(siteBackground.name().toUpper());
    site.setStyles(design);
    Component image(ComponentKind::Image);
    image.assetID = asset.id();
    image.content = QStringLiteral("A red square");
    Section section;
    // The section takes the site's background instead of a colour of its own, which would cover
    // the one being counted.
    section.usesSiteBackground = true;
    section.components = {image};
    site.pages.first().sections = {section};
    return site;
}

qsizetype pixelsNear(const QImage& image, const QColor& colour)
{
    qsizetype count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // Each channel may differ by up to 6, so for a red value of 220 anything from 214 to
            // 226 counts.
            if (std::abs(pixel.red() - colour.red()) <= 6 && std::abs(pixel.green() - colour.green()) <= 6 &&
                std::abs(pixel.blue() - colour.blue()) <= 6)
                ++count;
        }
    }
    return count;
}

TEST(BrowserPreviewChromium, TheServedHomePageShowsItsStylesheetAndImage)
{
    const QString chromium = QStandardPaths::findExecutable(QStringLiteral("chromium"));
    if (chromium.isEmpty())
        GTEST_SKIP() << "chromium is not installed; scripts/install-deps installs it";

    const Website site = siteForTheBrowser();
    BrowserPreviewServer server;
    test::OpenResult result;
    server.open(site, site.pages.first(), result.completion());
    const test::Opened opened = result.get();
    ASSERT_FALSE(opened.error);

    QTemporaryDir scratch;
    const QString shot = scratch.filePath(QStringLiteral("shot.png"));
    QProcess browser;
    test::startChromiumScreenshot(browser, chromium, opened.address.toString(), {900, 900}, shot,
                                  scratch.path());
    // The server has to keep running until the browser exits, because the page and its files are
    // fetched from it.
    ASSERT_TRUE(browser.waitForFinished(180000)) << browser.readAll().toStdString();
    ASSERT_EQ(browser.exitCode(), 0) << browser.readAll().toStdString();
    server.stop();

    // A missing or unreadable screenshot gives a null image. At 900 by 900 the quarter asked for
    // below is 202,500 pixels.
    const QImage image(shot);
    ASSERT_FALSE(image.isNull()) << browser.readAll().toStdString();
    // The page background comes from styles.css; the red block is the served image.
    EXPECT_GT(pixelsNear(image, siteBackground), image.width() * image.height() / 4);
    // The photo has 120,000 pixels, so the bound of 10,000 leaves room for scaling.
    EXPECT_GT(pixelsNear(image, photoColour), 100 * 100);
}

} // namespace
} // namespace tovalen
