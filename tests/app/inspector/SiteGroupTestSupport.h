#pragma once

#include "InspectorTestSupport.h"
#include "WidgetTestSupport.h"
#include "inspector/InspectorPanel.h"
#include "window/InspectorColumn.h"

#include <QApplication>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <memory>

namespace tovalen::test {

// Where the middle of a horizontal slider's handle stands at `position`.
inline QPoint sliderHandlePoint(QSlider& slider, int position)
{
    QStyleOptionSlider option;
    option.initFrom(&slider);
    option.orientation = slider.orientation();
    option.minimum = slider.minimum();
    option.maximum = slider.maximum();
    option.sliderPosition = position;
    option.sliderValue = position;
    option.subControls = QStyle::SC_All;
    const QRect handle =
        slider.style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, &slider);
    return handle.center();
}

// Presses the handle, moves it through `positions` one by one, calling `during`
// after each move, and releases it at the last.
template <typename During> void dragSliderThrough(QSlider& slider, const QList<int>& positions, During during)
{
    const QPoint start = sliderHandlePoint(slider, slider.value());
    QTest::mousePress(&slider, Qt::LeftButton, Qt::NoModifier, start);
    for (int position : positions) {
        QMouseEvent move(QEvent::MouseMove, sliderHandlePoint(slider, position),
                         slider.mapToGlobal(sliderHandlePoint(slider, position)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&slider, &move);
        during(position);
    }
    QTest::mouseRelease(&slider, Qt::LeftButton, Qt::NoModifier, sliderHandlePoint(slider, positions.last()));
}

// A window over a website for the site-wide groups, made anew by open() so that
// each case can start from its own site.
class SiteGroupTest : public testing::Test
{
protected:
    void TearDown() override { harness.reset(); }

    void open(Website site)
    {
        harness.reset();
        harness = std::make_unique<EditorWindowHarness>(std::move(site));
        QApplication::setActiveWindow(harness->content.get());
    }
    InspectorPanel& panel() const
    {
        return *static_cast<InspectorPanel*>(harness->content->inspector()->inspector());
    }
    const Website& site() const { return harness->site(); }

    // A site that stores neither shared content nor a design.
    static Website bareSite()
    {
        Website site;
        site.sharedContent.reset();
        site.design.reset();
        return site;
    }

    ClearedInspectorSettings settings;
    QtWarningGuard warnings;
    std::unique_ptr<EditorWindowHarness> harness = std::make_unique<EditorWindowHarness>(Website());
};

} // namespace tovalen::test
