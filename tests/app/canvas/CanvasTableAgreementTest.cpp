/*
 * Renders a one-row table of three differently coloured cells in the canvas and in headless
 * Chromium, and checks that the columns begin at matching places. Both pictures go through the
 * same pixel scan, which turns one row of pixels into four x positions: the start of each fill and
 * the end of the last. The canvas positions are in screenshot pixels, so the page's origin is
 * subtracted before they are compared with the browser's.
 */
#include "CanvasTestSupport.h"
#include "HeadlessChromium.h"
#include "canvas/CanvasTableItem.h"
#include "canvas/ComponentCellItem.h"
#include "render/FaviconCache.h"
#include "render/HTMLRenderer.h"

#include <QStandardPaths>
#include <gtest/gtest.h>

namespace tovalen {
namespace {

using namespace test;

// One row of three empty cells of preferred widths 100, 200 and 300, told apart by colour.
const QList<QColor> agreementColumnFills{QColor("#D01010"), QColor("#10B010"), QColor("#1010D0")};

Website tableAgreementSite()
{
    Website site;
    site.contentWidth = 1100;
    Section section;
    Component table(ComponentKind::Table);
    SiteTable data;
    // Empty cells leave no glyphs in the row, and with the borders off below, no line is drawn
    // between the fills that the scan looks for.
    data.cells = {QStringList(3, QString())};
    data.headerRow = false;
    data.showCellBorders = false;
    data.outsideBorderWidth = 0;
    for (qint64 column = 0; column < 3; ++column) {
        data.setColumnWidth(column, 100.0 * double(column + 1));
        data.changeCellStyle(0, column, [column](TableCellStyle& style) {
            style.background = agreementColumnFills[column].name();
        });
    }
    table.setTable(data);
    section.components = {table};
    site.pages[0].sections = {section};
    return site;
}

// Where each fill starts along the pixel row `y`, and where the last one ends.
QList<int> columnEdgesAlong(const QImage& image, int y, int fromX, int toX)
{
    // A fill that is not found adds nothing, so the list is complete only at four entries; callers
    // must check the size before indexing.
    QList<int> edges;
    for (const QColor& fill : agreementColumnFills) {
        for (int x = fromX; x < toX; ++x) {
            if (nearColour(image.pixelColor(x, y), fill, 8)) {
                edges.append(x);
                break;
            }
        }
    }
    // Runs only when all three starts were found. It scans from the right and stores one past the
    // last matching pixel, so differences between entries are widths.
    for (int x = toX - 1; x >= fromX && edges.size() == 3; --x) {
        if (nearColour(image.pixelColor(x, y), agreementColumnFills.last(), 8)) {
            edges.append(x + 1);
            break;
        }
    }
    return edges;
}

TEST(CanvasTableAgreement, ColumnsStartWhereTheBrowserStartsThem)
{
    const QString chromium = QStandardPaths::findExecutable(QStringLiteral("chromium"));
    if (chromium.isEmpty())
        GTEST_SKIP() << "chromium is not installed; scripts/install-deps installs it";
    QtWarningGuard guard;
    const Website site = tableAgreementSite();
    CanvasHarness harness(site, {1400, 1000});
    // Set before the width is read: both pictures must be 1180 pixels wide for their positions to
    // compare one to one.
    harness.state().setFitCanvas(false);
    const double width = harness.view->viewportWidth();
    ASSERT_EQ(width, 1180);
    const ComponentCellItem& cell = *harness.canvas->cellOf(site.pages[0].sections[0].components[0].id);
    const CanvasTableItem& table = *cell.tableItem();
    const QPointF middle = table.mapToItem(harness.canvas->page(), table.gridViewport().center());
    const QPoint origin = harness.canvas->viewportPoint({0, 0});
    const QImage canvasShot = harness.shot();
    const int canvasRow = harness.canvas->viewportPoint(middle).y();
    const QList<int> canvas = columnEdgesAlong(canvasShot, canvasRow, origin.x(), origin.x() + int(width));

    FaviconCache icons;
    QString failure;
    const QImage browserShot = chromiumScreenshotOf(
        chromium, HTMLRenderer::html(site, site.pages[0], true, icons), {1180, 600}, failure);
    ASSERT_EQ(browserShot.width(), 1180) << failure.toStdString();
    // The first pixel row that shows the first fill, a few pixels down.
    int browserRow = -1;
    // Stops at the first row showing all four edges, then goes four pixels further down, away from
    // the table's top edge.
    for (int y = 0; y < browserShot.height() && browserRow < 0; ++y) {
        if (columnEdgesAlong(browserShot, y, 0, browserShot.width()).size() == 4)
            browserRow = y + 4;
    }
    ASSERT_GE(browserRow, 0);
    const QList<int> rendered = columnEdgesAlong(browserShot, browserRow, 0, browserShot.width());
    ASSERT_EQ(canvas.size(), 4);
    ASSERT_EQ(rendered.size(), 4);

    // The canvas keeps the cell padding on both sides, so its table is that much
    // narrower; the columns share it in the same proportions.
    const int padding = int(ComponentCellItem::padding);
    EXPECT_NEAR(canvas[0] - origin.x(), rendered[0] + padding, 1);
    EXPECT_NEAR(canvas[3] - origin.x(), rendered[3] - padding, 1);
    // With browser edges 0, 100, 300, 600 and a canvas table 540 wide, the scale is 0.9 and the
    // inner columns are expected at 90 and 270.
    const double scale = double(canvas[3] - canvas[0]) / double(rendered[3] - rendered[0]);
    for (int column = 1; column < 3; ++column) {
        SCOPED_TRACE(column);
        EXPECT_NEAR(canvas[column] - canvas[0], (rendered[column] - rendered[0]) * scale, 2);
    }
}

} // namespace
} // namespace tovalen
