#include "CanvasTestSupport.h"
#include "WaitUntil.h"
#include "canvas/CanvasTextItem.h"
#include "canvas/ComponentCellItem.h"
#include "canvas/NavigationBandItem.h"
#include "canvas/SharedTextBandItem.h"
#include "inspector/InspectorMultilineEditor.h"

#include <QPaintEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <gtest/gtest.h>

namespace tovalen {
namespace {

using namespace test;

// Records the paints of the navigation's buttons and the areas the canvas paints,
// and counts what leads to a paint: the scene's queued calls and the window's update
// requests.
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
        harness.canvas->installEventFilter(this);
        harness.canvas->scene()->installEventFilter(this);
    }
    void clear()
    {
        buttonPaints = 0;
        canvasAreas.clear();
    }
    // Runs turns of the event loop until one passes in which nothing reached the
    // canvas on its way to a paint; false when none did within `limit` turns.
    bool turnsQuiet(int limit = 200)
    {
        for (int turn = 0; turn < limit; ++turn) {
            const int before = m_paintWork;
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            if (m_paintWork == before)
                return true;
        }
        return false;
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
        const QEvent::Type type = event->type();
        if (type == QEvent::Paint || type == QEvent::UpdateRequest || type == QEvent::MetaCall)
            ++m_paintWork;
        if (type == QEvent::Paint && (watched == m_viewport || qobject_cast<QPushButton*>(watched))) {
            if (watched == m_viewport)
                canvasAreas.append(static_cast<QPaintEvent*>(event)->region());
            else
                ++buttonPaints;
        }
        return false;
    }

private:
    QWidget* m_viewport;
    int m_paintWork = 0;
};

// Runs the event loop until what the key set off has run: past the pause in typing
// after which the window does what it leaves until then (the inspector's copy of the
// text catches up), and on until nothing more is on its way to the canvas. A timer
// fires after every timer whose deadline came before its own, however late both are.
bool settlesAfterTheKey(PaintRecorder& painted, const QString& typedText)
{
    bool paused = false;
    QTimer::singleShot(InspectorMultilineEditor::catchUpDelay(typedText), Qt::PreciseTimer,
                       [&paused] { paused = true; });
    return waitUntil([&paused] { return paused; }) && painted.turnsQuiet();
}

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
    ASSERT_TRUE(waitUntil([&] { return painted.canvasPainted(typedArea); }) && painted.turnsQuiet());
    painted.clear();

    QTest::keyClick(harness.canvas.get(), Qt::Key_X);
    const QString typedText = harness.site().pages[0].sections[0].components[1].content;
    EXPECT_TRUE(typedText.contains(u'x'));
    ASSERT_TRUE(settlesAfterTheKey(painted, typedText));
    EXPECT_TRUE(painted.canvasPainted(typedArea));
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
