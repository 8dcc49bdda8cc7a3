#include "CanvasTestSupport.h"
#include "WaitUntil.h"
#include "canvas/CanvasTextItem.h"
#include "canvas/ComponentCellItem.h"
#include "canvas/NavigationBandItem.h"
#include "canvas/SharedTextBandItem.h"

#include <QPaintEvent>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>

namespace tovalen {
namespace {

using namespace test;

// Records the paints of the navigation's buttons and the areas the canvas paints.
class PaintRecorder : public QObject
{
public:
    explicit PaintRecorder(const CanvasHarness& harness) : m_viewport(harness.canvas->viewport())
    {
        const NavigationBandItem& band = *harness.page().navigation();
        for (QPushButton* link : band.links())
            link->installEventFilter(this);
        band.menuButton()->installEventFilter(this);
        m_viewport->installEventFilter(this);
    }
    void clear()
    {
        buttonPaints = 0;
        canvasAreas.clear();
    }
    bool canvasPainted(const QRect& area) const
    {
        return std::any_of(canvasAreas.begin(), canvasAreas.end(),
                           [&area](const QRegion& painted) { return painted.intersects(area); });
    }

    int buttonPaints = 0;
    QList<QRegion> canvasAreas;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            if (watched == m_viewport)
                canvasAreas.append(static_cast<QPaintEvent*>(event)->region());
            else
                ++buttonPaints;
        }
        return false;
    }

private:
    QWidget* m_viewport;
};

QRect viewportArea(const CanvasHarness& harness, const QGraphicsItem& item)
{
    return harness.canvas->mapFromScene(item.sceneBoundingRect()).boundingRect();
}

std::string rectText(const QRect& rect)
{
    return QStringLiteral("%1,%2 %3x%4")
        .arg(rect.x())
        .arg(rect.y())
        .arg(rect.width())
        .arg(rect.height())
        .toStdString();
}

class KeystrokeRepaints : public ::testing::TestWithParam<EditorDevice>
{
protected:
    QtWarningGuard guard;
    ColouredCanvasSite coloured;
};

// A key typed into the first section's text repaints the text alone: not the shared
// header nor the navigation band above it, nor any of the band's buttons, nor the
// heading and the cell around the text.
TEST_P(KeystrokeRepaints, OnlyTheTypedText)
{
    editShared(coloured.site, [](SharedSiteContent& shared) { shared.collapsiblePhoneMenu = true; });
    CanvasHarness harness(coloured.site);
    harness.state().setDevice(GetParam());
    harness.state().setSectionID(coloured.sample.homeFirstSection);
    harness.state().setComponentID(coloured.sample.text);
    harness.canvas->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(harness.canvas.get()));
    harness.canvas->takeKeyboard();
    CanvasTextItem& text = *harness.canvas->cellOf(coloured.sample.text)->textItem();
    ASSERT_TRUE(text.hasFocus());
    const NavigationBandItem& band = *harness.page().navigation();
    ASSERT_EQ(band.menuButton()->isVisibleTo(harness.canvas.get()), GetParam() == EditorDevice::Phone);
    const QRect typedArea = viewportArea(harness, text);
    PaintRecorder painted(harness);
    harness.canvas->viewport()->update();
    ASSERT_TRUE(waitUntil([&] { return painted.canvasPainted(typedArea); }));
    painted.clear();

    QTest::keyClick(harness.canvas.get(), Qt::Key_X);
    ASSERT_TRUE(waitUntil([&] { return painted.canvasPainted(typedArea); }));
    EXPECT_TRUE(harness.site().pages[0].sections[0].components[1].content.contains(u'x'));
    EXPECT_EQ(painted.buttonPaints, 0);
    EXPECT_FALSE(painted.canvasPainted(viewportArea(harness, band)));
    EXPECT_FALSE(painted.canvasPainted(viewportArea(harness, *harness.page().header())));
    // The view paints a pixel or two around an item for its antialiased edges.
    const QRect typedWithEdges = typedArea.adjusted(-3, -3, 3, 3);
    for (const QRegion& area : std::as_const(painted.canvasAreas))
        EXPECT_TRUE(typedWithEdges.contains(area.boundingRect()))
            << "painted " << rectText(area.boundingRect()) << " beyond " << rectText(typedWithEdges);
}

INSTANTIATE_TEST_SUITE_P(Devices, KeystrokeRepaints,
                         ::testing::Values(EditorDevice::Desktop, EditorDevice::Phone), [](const auto& info) {
                             return info.param == EditorDevice::Phone ? "PhoneWithMenuButton"
                                                                      : "DesktopWithLinks";
                         });

} // namespace
} // namespace tovalen
