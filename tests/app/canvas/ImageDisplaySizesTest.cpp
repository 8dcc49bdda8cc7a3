/*
 * Checks the picture sizes that the canvas reports to the editor state as it lays out a page.
 * Sizes are stored by component identifier, so two pictures with the same identifier share one
 * entry, and the later one on the page decides it. A signal spy then shows that new layouts with
 * equal sizes stay silent, while a changed width is reported once.
 */
#include "CanvasTestSupport.h"
#include "PictureFixtures.h"
#include "canvas/CanvasBinding.h"
#include "canvas/ComponentCellItem.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace tovalen {
namespace {

using namespace test;

// A heading and an image at 50 % in one section; the same image again, at 30 %,
// in a second section, as a paste of the section with its identifiers would leave it.
struct TwoPictureSite
{
    Website site;
    QUuid heading, image;

    TwoPictureSite()
    {
        const MediaAsset asset(quadrantPng(400, 200), QStringLiteral("png"));
        site.assets.insert(asset.id(), asset);
        Section first;
        Component title(ComponentKind::Heading);
        title.content = QStringLiteral("Pictures");
        Component picture(ComponentKind::Image);
        picture.assetID = asset.id();
        picture.imageWidthPercent = 50;
        first.components = {title, picture};
        Section second;
        // The first section already holds its own copy at 50 %, so this changes just the one added
        // next. Both copies keep the same identifier.
        picture.imageWidthPercent = 30;
        second.components = {picture};
        site.pages[0].sections = {first, second};
        heading = title.id;
        image = picture.id;
    }
};

// Counts the signals about image sizes alone. The spy also records selection and other state
// changes, told apart by the field in the first argument.
qsizetype sizeReports(const QSignalSpy& spy)
{
    return std::count_if(spy.begin(), spy.end(), [](const QList<QVariant>& arguments) {
        return arguments.at(0).value<EditorState::Field>() == EditorState::Field::ImageDisplaySizes;
    });
}

TEST(ImageDisplaySizes, TheLaterReportWinsAndOnlyChangesReachTheState)
{
    QtWarningGuard guard;
    const TwoPictureSite fixture;
    CanvasHarness harness(fixture.site);
    const auto drawnWidth = [&harness](qsizetype band, qsizetype cell) {
        return harness.page().bands().at(band)->cells().at(cell)->pictureSize()->width();
    };
    const double first = drawnWidth(0, 1);
    const double second = drawnWidth(1, 0);
    // Widths of 50 % and 30 % should be drawn in the ratio 0.6. This makes sure the two sizes
    // differ, or the next checks could not tell which was reported.
    ASSERT_NEAR(second / first, 0.3 / 0.5, 0.01);
    const EditorState::ImageSizes reported = harness.state().imageDisplaySizes();
    ASSERT_EQ(reported.size(), 1);
    EXPECT_EQ(reported.value(fixture.image).width(), second);
    // A 400 × 200 picture shown whole.
    EXPECT_DOUBLE_EQ(reported.value(fixture.image).height(), second / 2);

    // Created after the first layout, so that layout's report is not counted.
    QSignalSpy changes(&harness.state(), &EditorState::changed);
    // Selecting, typing and scrolling lay the page out again with the same sizes.
    harness.state().setSectionID(harness.site().pages[0].sections[0].id);
    harness.state().setComponentID(fixture.heading);
    const CanvasBinding heading(*harness.view, harness.site().pages[0].sections[0].id, fixture.heading);
    Component typed = heading.read();
    typed.content += QStringLiteral("!");
    heading.write(typed);
    harness.canvas->resize(1300, 900);
    harness.shot();
    EXPECT_EQ(sizeReports(changes), 0);

    Website narrower = harness.site();
    narrower.pages[0].sections[1].components[0].imageWidthPercent = 20;
    // Just the second copy shrinks, from 30 % to 20 %. It is the one that decides the entry, so
    // the state changes once, and its width becomes 0.4 of the first picture's.
    harness.view->write(narrower);
    EXPECT_EQ(sizeReports(changes), 1);
    EXPECT_NEAR(harness.state().imageDisplaySizes().value(fixture.image).width(), drawnWidth(1, 0), 1e-9);
    EXPECT_NEAR(drawnWidth(1, 0) / first, 0.2 / 0.5, 0.01);
}

} // namespace
} // namespace tovalen
