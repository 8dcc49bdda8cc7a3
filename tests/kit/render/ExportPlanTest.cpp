/*
 * Checks how a site is split into export steps: the file each step writes, the steps whose file
 * name an earlier one has taken, and how often each asset file is read. A fixture builds a
 * two-page site, a test may change it, and the page names and the plan are then made from the
 * result, in that order. Steps refer to sections and components of the fixture's own site, so the
 * fixture has to outlive them and stay unchanged while they are in use.
 */
#include "render/ExportPlan.h"

#include "TestImages.h"
#include "common/UuidText.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <vector>

namespace tovalen {
namespace {

// With std::nullopt the picture has no asset, which leaves room for the inline image data that one
// of the cases below gives it.
Component imageOf(const std::optional<QString>& assetID)
{
    Component image(ComponentKind::Image);
    image.assetID = assetID;
    return image;
}

// Two pages: a hero band with a background photo and two pictures of it, then a page
// with a band whose background is a PNG and a picture of the PNG.
struct PlanFixture
{
    // The two assets differ in type so that their steps' names end differently: pictures with one
    // identifier still get two names if one is a .jpg and the other a .png.
    MediaAsset photo{test::photoJPEG(40, 30), QStringLiteral("jpg")};
    MediaAsset drawing{test::encodeImage(test::twoColourImage(40, 30), "png"), QStringLiteral("png")};
    Website site;

    // The counts in the tests follow from this layout. Home gives a page file, a background and
    // two pictures, 4 steps; About gives a page file, a background and one picture, 3 steps. The
    // photo is read 3 times and the drawing 2 times.
    PlanFixture()
    {
        site.assets.insert(photo.id(), photo);
        site.assets.insert(drawing.id(), drawing);
        Section hero;
        hero.backgroundAssetID = photo.id();
        hero.components = {imageOf(photo.id()), imageOf(photo.id())};
        Section band;
        band.backgroundAssetID = drawing.id();
        band.components = {imageOf(drawing.id())};
        // Relies on a new Website already having a page; About then lands at index 1, where band()
        // looks for it.
        site.pages.first().sections = {hero};
        Page about(QStringLiteral("About"));
        about.sections = {band};
        site.pages.append(about);
    }

    // Looked up afresh at each call, because a reference held while pages or sections are appended
    // could be left dangling.
    Section& hero() { return site.pages[0].sections[0]; }
    Section& band() { return site.pages[1].sections[0]; }
};

// The place of a step, both numbers from zero: {1, 3} is the fourth step of the second page. The
// defaulted comparison lets whole vectors be compared with EXPECT_EQ.
struct StepNumber
{
    qsizetype page;
    qsizetype step;
    bool operator==(const StepNumber&) const = default;
};

// Goes through the pages and their steps in ascending order, so expected lists have to be written
// in that order too.
std::vector<StepNumber> stepsSharingANameIn(const ExportPlan& plan)
{
    std::vector<StepNumber> shared;
    for (qsizetype page = 0; page < plan.pageCount(); ++page) {
        const QList<ExportStep> steps = plan.pageSteps(page);
        for (qsizetype step = 0; step < steps.size(); ++step) {
            if (steps[step].sharesAName)
                shared.push_back({page, step});
        }
    }
    return shared;
}

TEST(ExportPlan, MakesEachPagesStepsWithTheirFileNames)
{
    PlanFixture fixture;
    const PageFileNames names(fixture.site);
    const ExportPlan plan(fixture.site, names);
    ASSERT_EQ(plan.pageCount(), 2);
    EXPECT_EQ(plan.stepCount(), 7);
    EXPECT_EQ(plan.pageStepCount(0), 4);
    EXPECT_EQ(plan.pageStepCount(1), 3);

    const QList<ExportStep> home = plan.pageSteps(0);
    ASSERT_EQ(home.size(), 4);
    EXPECT_EQ(home[0].kind, ExportStep::PageFile);
    EXPECT_EQ(home[0].relative, u"index.html");
    EXPECT_EQ(home[1].kind, ExportStep::Background);
    // Compares addresses, not contents: the step has to point at the site's own section, not at a
    // copy.
    EXPECT_EQ(home[1].section, &fixture.hero());
    // The "background-" prefix keeps a band's file apart from that of a picture with the same
    // identifier, a case tested further down.
    EXPECT_EQ(home[1].relative, u"assets/background-" + uuidText(fixture.hero().id) + u".jpg");
    EXPECT_EQ(home[2].kind, ExportStep::Image);
    EXPECT_EQ(home[2].component, &fixture.hero().components[0]);
    EXPECT_EQ(home[2].relative, u"assets/" + uuidText(fixture.hero().components[0].id) + u".jpg");
    EXPECT_EQ(home[3].relative, u"assets/" + uuidText(fixture.hero().components[1].id) + u".jpg");
    EXPECT_EQ(plan.pageSteps(1)[0].relative, u"about.html");
    EXPECT_EQ(plan.pageSteps(1)[1].relative, u"assets/background-" + uuidText(fixture.band().id) + u".png");
    EXPECT_TRUE(stepsSharingANameIn(plan).empty());
    // Reads are counted by file path, and a background counts like a picture: one background and
    // two pictures make 3 for the photo.
    const QHash<QString, qsizetype> reads{{fixture.photo.filePath(), 3}, {fixture.drawing.filePath(), 2}};
    EXPECT_EQ(plan.assetReads(), reads);
}

// Workers ask for pages in whatever order they get to them.
TEST(ExportPlan, PagesAskedForFromSeveralThreadsInAnyOrderGetTheSameSteps)
{
    PlanFixture fixture;
    // Appends 15 more copies of each of the two pages, giving 32 pages and 16 × 7 = 112 steps, of
    // which 105 repeat a name.
    for (int copy = 0; copy < 30; ++copy)
        fixture.site.pages.append(fixture.site.pages[copy % 2]);
    const PageFileNames names(fixture.site);
    const ExportPlan plan(fixture.site, names);
    std::vector<QList<ExportStep>> inOrder;
    for (qsizetype page = 0; page < plan.pageCount(); ++page)
        inOrder.push_back(plan.pageSteps(page));
    // Sized before the threads start, so that storing a page's steps never moves the vector under
    // another thread.
    std::vector<QList<ExportStep>> fromThreads(inOrder.size());
    std::vector<std::thread> threads;
    for (int thread = 0; thread < 4; ++thread)
        threads.emplace_back([&, thread] {
            // Each thread takes every fourth page, from the end backwards: thread 0 takes 31, 27,
            // ... 3 and thread 3 takes 28, 24, ... 0. No slot is written by two threads, so the
            // results need no lock.
            for (qsizetype page = plan.pageCount() - 1 - thread; page >= 0; page -= 4)
                fromThreads[size_t(page)] = plan.pageSteps(page);
        });
    for (std::thread& thread : threads)
        thread.join();
    for (size_t page = 0; page < inOrder.size(); ++page) {
        ASSERT_EQ(fromThreads[page].size(), inOrder[page].size());
        for (qsizetype step = 0; step < inOrder[page].size(); ++step) {
            EXPECT_EQ(fromThreads[page][step].relative, inOrder[page][step].relative);
            EXPECT_EQ(fromThreads[page][step].sharesAName, inOrder[page][step].sharesAName);
        }
    }
    // The copied pages repeat the identifiers of every item: all but the first two
    // pages' steps find their names taken.
    EXPECT_EQ(stepsSharingANameIn(plan).size(), size_t(plan.stepCount() - 7));
}

// A hand-edited or badly merged document can repeat identifiers; the later of two
// steps with one file name is the one charged with it, and a background that does not
// write its file does not read it either.
TEST(ExportPlan, OnlyTheLaterOfTwoStepsWithOneNameSharesIt)
{
    const struct
    {
        const char* name;
        std::function<void(PlanFixture&)> change;
        // The steps expected to find their name taken, as page and step numbers.
        std::vector<StepNumber> shared;
        qsizetype photoReads;
        qsizetype drawingReads;
    } cases[] = {
        {"nothing repeated", [](PlanFixture&) {}, {}, 3, 2},
        {"two pictures of one photo with one identifier",
         [](PlanFixture& f) { f.hero().components[1].id = f.hero().components[0].id; },
         {{0, 3}},
         3,
         2},
        {"one identifier, a photo and a drawing: two names",
         [](PlanFixture& f) { f.band().components[0].id = f.hero().components[0].id; },
         {},
         3,
         2},
        {"one identifier, the drawing and an inline PNG",
         [](PlanFixture& f) {
             // Appended after the drawing's picture, this becomes step 3 of the page, behind the
             // page file, the background and that picture. It has no asset, so the drawing still
             // counts 2 reads.
             Component inlinePicture = imageOf(std::nullopt);
             inlinePicture.imageData = test::encodeImage(test::twoColourImage(8, 8), "png");
             inlinePicture.id = f.band().components[0].id;
             f.band().components.append(inlinePicture);
         },
         {{1, 3}},
         3,
         2},
        {"a background copied to the other page",
         [](PlanFixture& f) {
             // The copy keeps the hero's identifier and so its background's file name. It is
             // expected at step 2, ahead of the band's picture, because a page's backgrounds all
             // come before its pictures. The photo stays at 3 reads, as the clashing background is
             // not counted.
             Section copy = f.hero();
             copy.components.clear();
             f.site.pages[1].sections.append(copy);
         },
         {{1, 2}},
         3,
         2},
        {"a picture with the identifier of a band",
         [](PlanFixture& f) { f.band().components[0].id = f.hero().id; },
         {},
         3,
         2},
        {"a page with the identifier of another",
         [](PlanFixture& f) { f.site.pages[1].id = f.site.pages[0].id; },
         {{1, 0}},
         3,
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new site for each case keeps the changes from adding up. The change comes before the
        // names and the plan, which are both made from the changed site.
        PlanFixture fixture;
        c.change(fixture);
        const PageFileNames names(fixture.site);
        const ExportPlan plan(fixture.site, names);
        EXPECT_EQ(stepsSharingANameIn(plan), c.shared);
        EXPECT_EQ(plan.assetReads().value(fixture.photo.filePath()), c.photoReads);
        EXPECT_EQ(plan.assetReads().value(fixture.drawing.filePath()), c.drawingReads);
    }
}

} // namespace
} // namespace tovalen
