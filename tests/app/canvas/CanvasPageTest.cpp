#include "CanvasTestSupport.h"
#include "canvas/ComponentCellItem.h"
#include "canvas/EmptyPageCardItem.h"
#include "canvas/NavigationBandItem.h"
#include "canvas/SharedTextBandItem.h"

#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace tovalen {
namespace {

using namespace test;

TEST(CanvasPage, ScreenshotForLooking)
{
    QtWarningGuard guard;
    ColouredCanvasSite coloured;
    CanvasHarness harness(coloured.site);
    const QString target = qEnvironmentVariable("TOVALEN_CANVAS_SCREENSHOT");
    if (!target.isEmpty())
        EXPECT_TRUE(harness.shot().save(target));
}

} // namespace
} // namespace tovalen
