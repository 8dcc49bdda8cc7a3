#include "CanvasTestSupport.h"
#include "HeadlessChromium.h"
#include "canvas/CanvasTableItem.h"
#include "canvas/CanvasTextItem.h"
#include "canvas/ComponentCellItem.h"
#include "editor/EditorDevice.h"
#include "render/FaviconCache.h"
#include "render/HTMLRenderer.h"

#include <iostream>
#include <QStandardPaths>
#include <QTextDocument>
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


// ---- Band tops down whole pages at the three device widths ----

// Each section of a page gets its own background, so that its band can be found in
// both pictures; the colours lie far apart so that text never passes for a band.
const QList<QColor> bandColours = {QColor("#E8C090"), QColor("#90D0B0"), QColor("#B0B8F0"),
                                   QColor("#F0A0C0")};

Section colouredSection(qsizetype index, qint64 columns = 1)
{
    Section section;
    if (columns > 1)
        section.setColumnCount(columns);
    section.usesSiteBackground = false;
    section.background = bandColours[index].name();
    return section;
}

Component textOf(ComponentKind kind, const QString& content)
{
    Component component(kind);
    component.content = content;
    return component;
}

Website siteWithSharedTexts()
{
    Website site;
    SharedSiteContent shared = site.shared();
    shared.headerEnabled = true;
    shared.headerText = QStringLiteral("Fresh bread every morning");
    shared.footerEnabled = true;
    shared.footerText = QStringLiteral("Open daily");
    site.setShared(shared);
    return site;
}

// Three columns of headings and texts with words too long for their column.
Website threeColumnsSite()
{
    Website site = siteWithSharedTexts();
    const QString longWord = QStringLiteral("Donaudampfschifffahrtsgesellschaftskapitänswitwe");
    Section columns = colouredSection(0, 3);
    for (int column = 0; column < 3; ++column) {
        columns.components.append(textOf(ComponentKind::Heading, QStringLiteral("Column %1").arg(column + 1)));
        columns.components.append(textOf(ComponentKind::Text, longWord + u' ' + longWord + u" and more"));
    }
    Section second = colouredSection(1);
    second.components = {textOf(ComponentKind::Heading, QStringLiteral("Below the columns")),
                         textOf(ComponentKind::Text, QStringLiteral("A short paragraph."))};
    Section third = colouredSection(2);
    Component button(ComponentKind::Button);
    button.link = QStringLiteral("https://example.com/");
    third.components = {button};
    site.pages[0].sections = {columns, second, third, colouredSection(3)};
    site.pages[0].sections[3].components = {textOf(ComponentKind::Text, QStringLiteral("Last."))};
    return site;
}

// A 35/65 section: a picture at 70 % with a caption beside a text; a divider below.
Website pictureAndCaptionSite()
{
    Website site;
    const MediaAsset asset(redBluePng(), QStringLiteral("png"));
    site.assets.insert(asset.id(), asset);
    Section split = colouredSection(0, 2);
    split.firstColumnPercent = 35;
    Component image(ComponentKind::Image);
    image.assetID = asset.id();
    image.imageWidthPercent = 70;
    image.caption = QStringLiteral("The shop in the morning light");
    split.components = {image, textOf(ComponentKind::Text, QStringLiteral("We bake before sunrise."))};
    Section divided = colouredSection(1);
    Component divider(ComponentKind::Divider);
    divider.color = QStringLiteral("#00AA00");
    divider.lineThickness = 4;
    divided.components = {textOf(ComponentKind::Heading, QStringLiteral("Our story")), divider,
                          textOf(ComponentKind::Text, QStringLiteral("Since 1990."))};
    Section last = colouredSection(2);
    last.components = {textOf(ComponentKind::Text, QStringLiteral("Thanks."))};
    site.pages[0].sections = {split, divided, last};
    return site;
}

// A table with a caption, a block of 2 × 2 merged cells and two empty rows.
Website mergedTableSite()
{
    Website site;
    SiteTable table;
    table.caption = QStringLiteral("Prices");
    table.cells = {{QStringLiteral("Bread"), QStringLiteral("Size"), QStringLiteral("Price")},
                   {QStringLiteral("Merged"), QString(), QStringLiteral("3.50")},
                   {QString(), QString(), QStringLiteral("4.20")},
                   {QString(), QString(), QString()},
                   {QString(), QString(), QString()}};
    table.merge(1, 0, 2, 1);
    Component component(ComponentKind::Table);
    component.setTable(table);
    Section first = colouredSection(0);
    first.components = {textOf(ComponentKind::Heading, QStringLiteral("Prices")), component};
    Section second = colouredSection(1);
    second.components = {textOf(ComponentKind::Text, QStringLiteral("Ask for today's loaves."))};
    site.pages[0].sections = {first, second};
    return site;
}

// A section whose background spans only the content width, between full-width ones.
Website contentWidthSite()
{
    Website site;
    Section first = colouredSection(0);
    first.components = {textOf(ComponentKind::Heading, QStringLiteral("Welcome"))};
    Section narrow = colouredSection(1);
    narrow.backgroundWidth = QStringLiteral("content");
    Component spacer(ComponentKind::Spacer);
    spacer.spacingHeight = 40;
    narrow.components = {textOf(ComponentKind::Text, QStringLiteral("Inside the content width.")), spacer};
    Section last = colouredSection(2);
    last.components = {textOf(ComponentKind::Text, QStringLiteral("Below."))};
    site.pages[0].sections = {first, narrow, last};
    return site;
}

// A component as the browser lays it out: its box and the margins around it.
struct BrowserBox
{
    double top = 0, height = 0, bottom = 0;
};

// How much taller the canvas draws a table than the browser: the canvas gives every
// row at least the padding and the text size, and strokes cell borders inside the
// cell where the browser adds them around it.
double forcedTableGrowth(const CanvasTableItem& item, const Component& component)
{
    const SiteTable table = component.table();
    const QList<QStringList> rows = table.rows();
    const QList<double>& heights = item.cellsLayout().heights;
    double growth = 0;
    for (qsizetype row = 0; row < rows.size() && row < heights.size(); ++row) {
        const double borders = 2 * table.cellBorder(row, 0);
        const bool empty = std::all_of(rows[row].cbegin(), rows[row].cend(),
                                       [](const QString& cell) { return cell.isEmpty(); });
        const QList<TableMerge> merges = table.validMerges();
        const bool merged = std::any_of(merges.cbegin(), merges.cend(), [row](const TableMerge& m) {
            return row >= m.row && row < m.row + m.rowSpan;
        });
        const double browserRow = empty && !merged
                                      ? std::max(2 * table.safePadding() + borders, table.rowHeight(row))
                                      : heights[row] + borders;
        growth += heights[row] - browserRow;
    }
    return growth;
}

BrowserBox browserBox(const ComponentCellItem& cell)
{
    const Component& component = cell.component();
    const double inner = cell.height() - 2 * ComponentCellItem::padding;
    // The stylesheet's space below headings, paragraphs and buttons.
    constexpr double blockMargin = 20;
    switch (component.kind) {
    case ComponentKind::Heading:
    case ComponentKind::Text: {
        // The browser wraps the text in the whole column, the cell's padding wider.
        std::unique_ptr<QTextDocument> text(cell.textItem()->document()->clone());
        text->setTextWidth(cell.textItem()->textWidth() + 2 * ComponentCellItem::padding);
        return {0, text->size().height(), blockMargin};
    }
    case ComponentKind::Button:
        return {0, inner, blockMargin};
    case ComponentKind::Divider: {
        const double spacing = component.effectiveSpacingHeight();
        return {spacing, inner - 2 * spacing, spacing};
    }
    case ComponentKind::Table:
        return {0, inner - forcedTableGrowth(*cell.tableItem(), component), 0};
    default:
        return {0, inner, 0};
    }
}

// How much taller the canvas draws a section band than the browser for what the
// canvas layout fixes: each component's cell padding and the row gap between rows,
// where the browser has the components' own margins, and the table rows above.
// Everything else inside the band must come out the same height in both.
double forcedBandGrowth(const SectionBandItem& band, const Section& section, bool phone)
{
    const QList<ComponentCellItem*> cells = band.cells();
    const qsizetype columns = phone ? 1 : section.effectiveColumns();
    // The canvas's rows, with its row gap between them (not after the last).
    double canvas = 0;
    for (qsizetype start = 0; start < cells.size(); start += columns) {
        double row = 0;
        for (qsizetype index = start; index < std::min(start + columns, cells.size()); ++index)
            row = std::max(row, cells[index]->height());
        canvas += row + (start > 0 ? section.effectiveRowGap() : 0);
    }
    double browser = 0;
    if (section.usesGridSpacing()) {
        // Grid items keep their children's margins inside them; a section with its own
        // row gap takes the margin off each item's last child (a rule excepted).
        const bool ownSpacing = section.rowGap.has_value();
        for (qsizetype start = 0; start < cells.size(); start += columns) {
            double row = 0;
            for (qsizetype index = start; index < std::min(start + columns, cells.size()); ++index) {
                const BrowserBox box = browserBox(*cells[index]);
                const bool rule = cells[index]->component().kind == ComponentKind::Divider;
                row = std::max(row, box.top + box.height + (ownSpacing && !rule ? 0 : box.bottom));
            }
            browser += row + (start > 0 ? section.effectiveRowGap() : 0);
        }
        return canvas - browser;
    }
    // One column of blocks: the browser collapses neighbouring margins into one, and
    // the last one stays inside the section's padding.
    double margin = 0;
    for (const ComponentCellItem* cell : cells) {
        const BrowserBox box = browserBox(*cell);
        browser += std::max(margin, box.top) + box.height;
        margin = box.bottom;
    }
    return canvas - (browser + margin);
}

// The first row, from the top of `page`, whose pixel at column x has `colour`.
int firstRowOf(const QImage& image, const QRect& page, int x, const QColor& colour)
{
    for (int y = page.top(); y <= page.bottom(); ++y) {
        const QColor seen = image.pixelColor(page.left() + x, y);
        if (std::abs(seen.red() - colour.red()) <= 12 && std::abs(seen.green() - colour.green()) <= 12 &&
            std::abs(seen.blue() - colour.blue()) <= 12)
            return y - page.top();
    }
    return -1;
}

struct BandCase
{
    const char* name;
    Website (*site)();
    EditorDevice device;
};

class CanvasBandTops : public ::testing::TestWithParam<BandCase>
{};

TEST_P(CanvasBandTops, AgreeWithTheBrowserOnceTheCanvasLayoutsOwnSpacesAreTakenOff)
{
    const QString chromium = QStandardPaths::findExecutable(QStringLiteral("chromium"));
    if (chromium.isEmpty())
        GTEST_SKIP() << "chromium is not installed; scripts/install-deps installs it";
    const BandCase& param = GetParam();
    QtWarningGuard guard;
    const Website site = param.site();
    const int height = 1800;
    CanvasHarness harness(site, {1400, height + 100});
    harness.state().setFitCanvas(false);
    harness.state().setDevice(param.device);
    QCoreApplication::processEvents();
    const int width = int(harness.view->viewportWidth());
    ASSERT_EQ(width, int(param.device == EditorDevice::Desktop ? 1180 : editorDevicePresetWidth(param.device)));
    const QImage canvasShot = harness.shot();
    const QRect canvasPage(harness.canvas->viewportPoint({0, 0}), QSize(width, height));

    FaviconCache icons;
    QString failure;
    const QImage browserShot = chromiumScreenshotOf(
        chromium, HTMLRenderer::html(site, site.pages[0], true, icons), {width, height}, failure);
    ASSERT_EQ(browserShot.width(), width) << failure.toStdString();
    const QString saveTo = qEnvironmentVariable("TOVALEN_AGREEMENT_SHOTS");
    if (!saveTo.isEmpty()) {
        canvasShot.copy(canvasPage).save(saveTo + u'-' + QLatin1String(param.name) + u"-canvas.png");
        browserShot.save(saveTo + u'-' + QLatin1String(param.name) + u"-browser.png");
    }

    const bool phone = param.device == EditorDevice::Phone;
    double forced = 0;
    const QList<SectionBandItem*> bands = harness.page().bands();
    const QList<Section>& sections = site.pages[0].sections;
    ASSERT_EQ(bands.size(), sections.size());
    const int tolerance = param.device == EditorDevice::Desktop ? 4 : 8;
    for (qsizetype index = 0; index < sections.size(); ++index) {
        const int canvasTop = firstRowOf(canvasShot, canvasPage, width / 2, bandColours[index]);
        const int browserTop = firstRowOf(browserShot, browserShot.rect(), width / 2, bandColours[index]);
        ASSERT_GE(canvasTop, 0) << "band " << index << " on the canvas";
        ASSERT_GE(browserTop, 0) << "band " << index << " in the browser";
        std::cout << param.name << " band " << index << ": canvas " << canvasTop << ", browser " << browserTop
                  << ", forced " << forced << ", left " << canvasTop - browserTop - forced << '\n';
        EXPECT_NEAR(canvasTop - forced, browserTop, tolerance) << "band " << index << ", forced " << forced;
        forced += forcedBandGrowth(*bands[index], sections[index], phone);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Pages, CanvasBandTops,
    ::testing::Values(BandCase{"columns-desktop", threeColumnsSite, EditorDevice::Desktop},
                      BandCase{"columns-tablet", threeColumnsSite, EditorDevice::Tablet},
                      BandCase{"columns-phone", threeColumnsSite, EditorDevice::Phone},
                      BandCase{"picture-desktop", pictureAndCaptionSite, EditorDevice::Desktop},
                      BandCase{"picture-phone", pictureAndCaptionSite, EditorDevice::Phone},
                      BandCase{"table-desktop", mergedTableSite, EditorDevice::Desktop},
                      BandCase{"table-tablet", mergedTableSite, EditorDevice::Tablet},
                      BandCase{"content-width-desktop", contentWidthSite, EditorDevice::Desktop},
                      BandCase{"content-width-phone", contentWidthSite, EditorDevice::Phone}),
    [](const ::testing::TestParamInfo<BandCase>& info) {
        return QString::fromLatin1(info.param.name).replace(u'-', u'_').toStdString();
    });

} // namespace
} // namespace tovalen
