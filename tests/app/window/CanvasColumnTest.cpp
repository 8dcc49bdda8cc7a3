/*
 * Checks the column that shows a page as canvas, live preview or source code, using real widgets
 * and the web engine. The tests mostly change the shared EditorState and then read the column's
 * labels, visibility and sizes; one clicks a button and checks that the state follows. Each test
 * that builds a column starts the web engine first, then installs the warning guard, then creates
 * the harness. What the engine or an event delivers later is awaited with a time limit.
 */
#include "CanvasTestSupport.h"
#include "canvas/CanvasZoom.h"
#include "preview/SourcePane.h"
#include "preview/WebPreview.h"
#include "widgets/EditorIcons.h"
#include "window/PageCanvasColumn.h"

#include <QBuffer>
#include <QGraphicsScene>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QSignalSpy>
#include <QSplitter>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <QWebEngineView>
#include <gtest/gtest.h>

namespace tovalen {
namespace {

using namespace test;

// Adds a shown column to the editor harness. The column works on the base's view and, as a member
// of the derived struct, is destroyed before it.
struct ColumnHarness : EditorHarness
{
    std::unique_ptr<PageCanvasColumn> column;

    explicit ColumnHarness(Website site, QSize size = {1000, 800}) : EditorHarness(std::move(site))
    {
        // The page is chosen before the column is built, so the column starts with one. The site
        // must have at least one page, as first() needs a list that is not empty.
        state().setPageID(document.site().pages.first().id);
        column = std::make_unique<PageCanvasColumn>(*view);
        column->resize(size);
        column->show();
    }
};

TEST(CanvasColumn, HeaderNamesThePageTheDeviceAndItsWidth)
{
    startWebEngineOnce();
    // Installed after the engine has started, so messages from that start are not counted, and
    // before the harness, so warnings printed while the harness is torn down still fail the test.
    QtWarningGuard guard;
    Website site = SampleEditorSite().site;
    // A fractional width, to check that the header still shows whole pixels. The label's 1330 is
    // the width of the device's view, which is larger than the content width set here.
    site.contentWidth = 1250.7;
    ColumnHarness harness(site);
    PageCanvasColumn& column = *harness.column;
    EXPECT_EQ(column.titleLabel()->text(), "Home");
    EXPECT_EQ(column.deviceLabel()->text(), "Desktop · 1330 px");
    harness.state().setDevice(EditorDevice::Phone);
    EXPECT_EQ(column.deviceLabel()->text(), "Phone · 390 px");
    EXPECT_TRUE(column.fitButton()->isChecked());
    // Goes the other way from the rest of the test: the click must change the state, and the
    // button must then show as checked.
    column.fullSizeButton()->click();
    EXPECT_FALSE(harness.state().fitCanvas());
    EXPECT_TRUE(column.fullSizeButton()->isChecked());
    EXPECT_EQ(column.fitButton()->parentWidget()->width(), 110);
    EXPECT_EQ(column.fitButton()->parentWidget()->accessibleName(), "Canvas zoom");
    harness.state().setPageID(std::nullopt);
    EXPECT_EQ(column.titleLabel()->text(), "Select a page");
}

TEST(CanvasColumn, ModesAndTheCodePane)
{
    startWebEngineOnce();
    QtWarningGuard guard;
    ColumnHarness harness(SampleEditorSite().site);
    PageCanvasColumn& column = *harness.column;
    EXPECT_TRUE(column.canvas()->isVisible());
    harness.state().setShowCode(true);
    EXPECT_TRUE(column.sourcePane()->isVisible());
    // The code setting stays on here. The pane hides because there is no page, and must come back
    // by itself once a page is chosen below.
    harness.state().setPageID(std::nullopt);
    EXPECT_TRUE(column.placeholder()->isVisible());
    EXPECT_FALSE(column.sourcePane()->isVisible()) << "no code pane without a page";
    harness.state().setPageID(harness.site().pages[1].id);
    EXPECT_TRUE(column.sourcePane()->isVisible());
    // The label is awaited, as it may follow the change of page later. The second page, "About",
    // gives about.html.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return column.sourcePane()->fileLabel() == "Read-only · about.html"; }, 2000));
    harness.state().setPreview(true);
    EXPECT_TRUE(column.previewArea()->isVisible());
    EXPECT_FALSE(column.canvas()->isVisible());
}

TEST(CanvasColumn, TheCodePaneOpensAtItsIdealHeightWhereThereIsRoom)
{
    startWebEngineOnce();
    QtWarningGuard guard;
    ColumnHarness harness(SampleEditorSite().site, {1000, 800});
    PageCanvasColumn& column = *harness.column;
    harness.state().setShowCode(true);
    ASSERT_TRUE(column.sourcePane()->isVisible());
    QSplitter& split = *column.codeSplitter();
    ASSERT_TRUE(QTest::qWaitFor([&split] { return split.handle(1)->isVisible(); }, 2000));
    // Delivers the layout requests still in the queue, for all receivers, so that the heights read
    // below are settled.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    EXPECT_EQ(column.sourcePane()->height(), 260);
    EXPECT_EQ(split.sizes()[0], split.height() - 260 - split.handleWidth());

    // In a low window the canvas keeps its minimum and the pane takes what is left above its own.
    column.resize(1000, 440);
    // The sums below rest on the splitter filling the whole column. Of 440 pixels the canvas keeps
    // 240, which leaves the pane 200 less the handle, under its ideal 260.
    ASSERT_EQ(split.height(), 440);
    EXPECT_EQ(split.sizes()[0], 240);
    EXPECT_EQ(column.sourcePane()->height(), 440 - 240 - split.handleWidth());
}

TEST(CanvasColumn, WithoutAPageItShowsADocumentSymbolOverSelectAPage)
{
    startWebEngineOnce();
    QtWarningGuard guard;
    ColumnHarness harness(SampleEditorSite().site);
    harness.state().setPageID(std::nullopt);
    PageCanvasColumn& column = *harness.column;
    ASSERT_TRUE(column.placeholder()->isVisible());
    EXPECT_EQ(column.placeholder()->text(), "Select a page");
    ASSERT_TRUE(column.placeholderSymbol()->isVisible());
    const QImage symbol = column.placeholderSymbol()->pixmap().toImage();
    // Two null images compare as equal, so without this check the comparison below could pass with
    // no symbol at all.
    ASSERT_FALSE(symbol.isNull());
    EXPECT_EQ(symbol, editorIcon(QStringLiteral("x-office-document")).pixmap(48, 48).toImage());
    EXPECT_LT(column.placeholderSymbol()->geometry().bottom(), column.placeholder()->geometry().top());
}

TEST(CanvasColumn, ThePreviewIsScaledLikeTheCanvas)
{
    startWebEngineOnce();
    QtWarningGuard guard;
    ColumnHarness harness(SampleEditorSite().site);
    harness.state().setPreview(true);
    PageCanvasColumn& column = *harness.column;
    ASSERT_TRUE(QTest::qWaitFor([&] { return column.preview()->isStarted(); }, 30000));
    // The width is measured, not assumed, because the area's frame or a scroll bar can take part
    // of the column. The expected factor is then worked out with CanvasZoom from that width.
    const int offered = column.previewArea()->viewport()->width();
    const CanvasZoom zoom{harness.view->viewportWidth(), true, true};
    const double factor = zoom.scale(offered);
    EXPECT_NEAR(column.preview()->view()->zoomFactor(), factor, 1e-9);
    // The width is cut down to a whole pixel, not rounded: a view of 1330 at a factor of 0.75
    // would be 997.5 and give 997.
    EXPECT_EQ(column.preview()->width(), int(harness.view->viewportWidth() * factor));
    harness.state().setFitCanvas(false);
    EXPECT_DOUBLE_EQ(column.preview()->view()->zoomFactor(), 1);
    EXPECT_EQ(column.preview()->width(), int(harness.view->viewportWidth()));
    // Full size is wider than the column: it scrolls sideways.
    EXPECT_GT(column.previewArea()->widget()->width(), offered);
}

// A page with every still component: for looking at, on the canvas and in the preview.
Website richSite()
{
    Website site = test::ColouredCanvasSite().site;
    QImage picture(400, 300, QImage::Format_RGB32);
    QPainter painter(&picture);
    // A new QImage holds uninitialised pixels, so the first fill covers all of it before the
    // details are drawn on top.
    painter.fillRect(picture.rect(), QColor("#3B82F6"));
    painter.fillRect(0, 200, 400, 100, QColor("#15803D"));
    painter.setBrush(QColor("#FACC15"));
    painter.drawEllipse(QPoint(300, 80), 40, 40);
    painter.end();
    const MediaAsset asset(encodedPng(picture), QStringLiteral("png"));
    // The image component refers to its picture by id alone, so the asset must be stored in the
    // site under that same id.
    site.assets.insert(asset.id(), asset);
    Section section;
    section.setColumnCount(2);
    Component image(ComponentKind::Image);
    image.assetID = asset.id();
    image.imageFrame = QStringLiteral("landscape");
    image.caption = QStringLiteral("A landscape, cropped to four by three");
    Component text(ComponentKind::Text);
    text.content =
        QStringLiteral("Two columns: a picture on the left and these words on the right, long enough to "
                       "wrap over several lines at desktop width so that line breaks can be compared.");
    Component divider(ComponentKind::Divider);
    Component spacer(ComponentKind::Spacer);
    Component table(ComponentKind::Table);
    section.components = {image, text, divider, spacer, table};
    // Added to the first page because that is the one ColumnHarness opens.
    site.pages[0].sections.append(section);
    return site;
}

TEST(CanvasColumn, ScreenshotsOfTheCanvasAndThePreview)
{
    // The value is a prefix, not a file name: "shots/a" gives shots/a-canvas.png, shots/a-page.png
    // and shots/a-preview.png. Without it the test is skipped before the web engine is started.
    const QString target = qEnvironmentVariable("TOVALEN_CANVAS_SCREENSHOTS");
    if (target.isEmpty())
        GTEST_SKIP() << "set TOVALEN_CANVAS_SCREENSHOTS to a path prefix to take them";
    startWebEngineOnce();
    QtWarningGuard guard;
    ColumnHarness harness(richSite(), {1330, 1100});
    EXPECT_TRUE(harness.column->grab().save(target + QStringLiteral("-canvas.png")));
    QGraphicsScene& scene = *harness.column->canvas()->scene();
    // Draws the whole scene into an image of the scene's own size, so this picture shows the full
    // page even where the window cuts it off.
    QImage page(scene.sceneRect().size().toSize(), QImage::Format_RGB32);
    QPainter painter(&page);
    scene.render(&painter);
    painter.end();
    EXPECT_TRUE(page.save(target + QStringLiteral("-page.png")));
    // The spy is set up before the preview is switched on, so a load that finishes quickly is not
    // missed.
    QSignalSpy loaded(harness.column->preview(), &WebPreview::pageLoaded);
    harness.state().setPreview(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !loaded.isEmpty(); }, 20000));
    // Leaves the page a further second to be painted after the load signal, before the column is
    // grabbed.
    QTest::qWait(1000);
    EXPECT_TRUE(harness.column->grab().save(target + QStringLiteral("-preview.png")));
}

} // namespace
} // namespace tovalen
