/*
 * Calls the edit methods with the address of a component and checks the stored fields, the undo
 * steps and the log of calls. A table covers the plain controls, where a write must touch one
 * component in one step. The tests after it cover edits that change several fields together,
 * typing grouped by key and time, addresses that no longer lead to a component, deletion, and the
 * crop mode, which lives in the editor state and not in the website.
 */
#include "inspector/ComponentEdits.h"
#include "InspectorTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace tovalen::test {
namespace {

// The harness is built from the sample's site and the edits from the harness's view, so the
// members have to stay in this order.
class ComponentEditsTest : public testing::Test
{
protected:
    ColorTargetSite sample;
    EditorHarness harness{sample.site};
    ComponentEdits edits{*harness.view};

    // Fits components of the sample's one section. The test for components that are gone builds
    // its wrong page and section addresses by hand.
    ComponentAddress at(const QUuid& component) const { return {sample.page, sample.section, component}; }
    // Looks the component up anew on each call, so it shows the latest write. The tests use the
    // reference within one expression and do not hold it across an edit.
    const Component& component(const QUuid& id) const { return componentWithID(harness.site(), id); }
    // Prepares a component without going through the methods under test. Tests that count undo
    // steps read the count after this call, so that the preparation is left out.
    void change(const QUuid& id, const std::function<void(Component&)>& edit)
    {
        changeComponent(harness, id, edit);
    }
};

TEST_F(ComponentEditsTest, EachControlWritesOnlyItsComponentAsOneStepEndingEditingOnlyWhereItMust)
{
    using Edit = std::function<void(ComponentEdits&, const ComponentAddress&)>;
    using Stored = std::function<bool(const Component&)>;
    // One control. Unlike a table outside the test, it can hold the id itself, because the sample
    // exists by the time the rows are built.
    struct Case
    {
        const char* control;
        QUuid target;
        Edit write;
        Stored stored;
        // Whether the log must begin with "endEditing". It is compared exactly, so ending the
        // editing where this is false fails as well.
        bool endsEditing;
        // Written under the caption's undo key, so that typing groups.
        bool keyed = false;
    };
    // A local copy, because the lambdas below can capture it by value but could not capture a
    // member of the fixture that way.
    const QUuid otherPage = sample.page;
    // The rows run in this order on one website that is not reset between them. The heading has
    // size 33.5 from the second row when level 3 replaces it with 28, and the button already has a
    // side padding of 30 when its top and bottom padding is set. A new or moved row has to reckon
    // with what the rows before it stored.
    const Case cases[] = {
        {"Font", sample.heading,
         [](ComponentEdits& e, const ComponentAddress& a) { e.setFontFamily(a, "serif"); },
         [](const Component& c) { return c.fontFamily == "serif"; }, false},
        {"Block font size", sample.heading,
         [](ComponentEdits& e, const ComponentAddress& a) { e.setFontSize(a, 33.5); },
         [](const Component& c) { return c.fontSize == 33.5; }, false},
        {"Responsive text size", sample.heading,
         [](ComponentEdits& e, const ComponentAddress& a) { e.setResponsiveText(a, true); },
         [](const Component& c) { return c.responsiveText == true; }, false},
        {"Alignment", sample.button,
         [](ComponentEdits& e, const ComponentAddress& a) { e.setAlignment(a, "right"); },
         [](const Component& c) { return c.alignment == "right"; }, false},
        {"Heading level", sample.heading,
         [](ComponentEdits& e, const ComponentAddress& a) { e.setHeadingLevel(a, 3); },
         [](const Component& c) { return c.headingLevel == 3 && c.fontSize == 28.0; }, true},
        {"Spacing", sample.divider,
         [](ComponentEdits& e, const ComponentAddress& a) { e.setSpacingHeight(a, 40); },
         [](const Component& c) { return c.spacingHeight == 40.0; }, false},
        {"Line thickness", sample.divider,
         [](ComponentEdits& e, const ComponentAddress& a) { e.setLineThickness(a, 5); },
         [](const Component& c) { return c.lineThickness == 5.0; }, false},
        {"Side padding", sample.button,
         [](ComponentEdits& e, const ComponentAddress& a) { e.setButtonHorizontalPadding(a, 30); },
         [](const Component& c) {
             // Writing one measure must leave a complete style: 30 as given, and beside it 12, 8
             // and #2563EB, so the button does not lose its other values.
             return c.buttonStyle && c.buttonStyle->horizontalPadding == 30.0 &&
                    c.buttonStyle->verticalPadding == 12.0 && c.buttonStyle->cornerRadius == 8.0 &&
                    c.buttonStyle->background == "#2563EB";
         },
         false},
        {"Top/bottom padding", sample.button,
         [](ComponentEdits& e, const ComponentAddress& a) { e.setButtonVerticalPadding(a, 20); },
         [](const Component& c) { return c.buttonStyle && c.buttonStyle->verticalPadding == 20.0; }, false},
        {"Corner radius", sample.button,
         [](ComponentEdits& e, const ComponentAddress& a) { e.setButtonCornerRadius(a, 0); },
         [](const Component& c) { return c.buttonStyle && c.buttonStyle->cornerRadius == 0.0; }, false},
        {"Destination", sample.button,
         [otherPage](ComponentEdits& e, const ComponentAddress& a) { e.setTargetPage(a, otherPage); },
         [otherPage](const Component& c) { return c.targetPageID == otherPage; }, false},
        {"Open in a new tab", sample.button,
         [](ComponentEdits& e, const ComponentAddress& a) { e.setOpensInNewTab(a, true); },
         [](const Component& c) { return c.opensInNewTab == true; }, false},
        {"Decorative image", sample.plainImage,
         [](ComponentEdits& e, const ComponentAddress& a) { e.setDecorativeImage(a, true); },
         [](const Component& c) { return c.decorativeImage == true; }, true},
        {"Caption", sample.plainImage,
         [](ComponentEdits& e, const ComponentAddress& a) { e.setCaption(a, ""); },
         [](const Component& c) { return c.caption == QString(""); }, false, true},
        {"Caption size", sample.captionedImage,
         [](ComponentEdits& e, const ComponentAddress& a) { e.setCaptionSize(a, 20); },
         [](const Component& c) { return c.captionSize == 20.0; }, false},
        {"Image frame", sample.plainImage,
         [](ComponentEdits& e, const ComponentAddress& a) { e.setImageFrame(a, "square"); },
         [](const Component& c) { return c.imageFrame == "square"; }, false},
        {"Image width", sample.plainImage,
         [](ComponentEdits& e, const ComponentAddress& a) { e.setImageWidthPercent(a, 55); },
         [](const Component& c) { return c.imageWidthPercent == 55.0; }, false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.control);
        // A copy, not a reference, since the other components are compared with it after the
        // write.
        const Website before = harness.site();
        const qsizetype steps = harness.undoSteps();
        // Drops what earlier rows and the setup logged, because the comparison below is with the
        // full list of calls.
        harness.takeCalls();
        row.write(edits, at(row.target));
        EXPECT_TRUE(row.stored(component(row.target)));
        for (const Component& other : onlySection(before).components) {
            if (other.id != row.target) {
                EXPECT_EQ(component(other.id), other) << "only the named component changes";
            }
        }
        // The caption's write stands between setting its key and clearing it: "key:…", "write",
        // "key:none". A key left set could draw the next control's write into the same undo step.
        // The other rows log "write" alone.
        const QStringList written =
            row.keyed ? QStringList{QStringLiteral("key:") + ComponentEdits::captionKey(row.target),
                                    QStringLiteral("write"), QStringLiteral("key:none")}
                      : QStringList{QStringLiteral("write")};
        // Comparing whole lists checks order and number at once: a second write or an "endEditing"
        // after the write fails.
        EXPECT_EQ(harness.takeCalls(),
                  row.endsEditing ? QStringList{QStringLiteral("endEditing")} + written : written);
        EXPECT_EQ(harness.undoSteps(), steps + 1);
    }
}

// Tries both sides of the limits and the limits themselves: 8 and 8.5 are raised to 12, 120 is
// lowered to 96, and 40.25 is kept without rounding.
TEST_F(ComponentEditsTest, TheMinimumSizeIsClampedToTheModelsRange)
{
    const struct
    {
        double typed, stored;
    } cases[] = {{8, 12}, {8.5, 12}, {12, 12}, {40.25, 40.25}, {96, 96}, {120, 96}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.typed);
        edits.setMinimumTextSize(at(sample.heading), row.typed);
        EXPECT_EQ(component(sample.heading).minimumTextSize, row.stored);
    }
}

// Switching between the site's size and the component's own must not make the text jump, so the
// switch stores the size that was in effect just before it.
TEST_F(ComponentEditsTest, SiteTextSizeKeepsTheShownSizeEitherWayInOneWrite)
{
    change(sample.heading, [](Component& c) {
        c.usesSiteFontSize = false;
        // Far above the allowed size, so that the shown size differs from the stored one. Keeping
        // the raw 200 would fail the check below.
        c.fontSize = 200;
    });
    // Read before the switch, since afterwards the same call gives the site's size.
    const double shown = harness.site().textSize(component(sample.heading));
    edits.setUsesSiteFontSize(at(sample.heading), true);
    EXPECT_EQ(component(sample.heading).fontSize, shown) << "the clamped own size is stored";
    EXPECT_EQ(component(sample.heading).usesSiteFontSize, true);
    const double siteSize = harness.site().textSize(component(sample.heading));
    harness.takeCalls();
    edits.setUsesSiteFontSize(at(sample.heading), false);
    EXPECT_EQ(component(sample.heading).fontSize, siteSize) << "switching off keeps the site's size";
    EXPECT_EQ(component(sample.heading).usesSiteFontSize, false);
    // The flag and the size belong to one write. Two writes would take two undo steps and show a
    // wrong size in between.
    EXPECT_EQ(harness.takeCalls(), (QStringList{"endEditing", "write"}));
}

TEST_F(ComponentEditsTest, FamilyInheritRemovesTheFieldAndImageLinkRemovalKeepsTheNewTabFlag)
{
    edits.setFontFamily(at(sample.heading), "monospace");
    // "inherit" is not stored as a family but clears the field. The family set before it makes
    // sure that there is something to clear.
    edits.setFontFamily(at(sample.heading), "inherit");
    EXPECT_FALSE(component(sample.heading).fontFamily.has_value());

    // Sets both kinds of destination, a page and an address, since removing the link has to clear
    // the two of them in one step.
    change(sample.plainImage, [this](Component& c) {
        c.targetPageID = sample.page;
        c.link = "https://example.com";
        c.opensInNewTab = true;
    });
    const qsizetype steps = harness.undoSteps();
    edits.removeImageLink(at(sample.plainImage));
    EXPECT_FALSE(component(sample.plainImage).targetPageID.has_value());
    EXPECT_FALSE(component(sample.plainImage).link.has_value());
    EXPECT_EQ(component(sample.plainImage).opensInNewTab, true);
    EXPECT_EQ(harness.undoSteps(), steps + 1);
}

// Without stored values the effective crop falls back to 0.5, the middle. Both start away from it,
// at 0.1 and 0.9, so a value left behind would be noticed.
TEST_F(ComponentEditsTest, ResetToCenterRemovesBothCropValuesInOneStep)
{
    change(sample.plainImage, [](Component& c) {
        c.cropX = 0.1;
        c.cropY = 0.9;
    });
    const qsizetype steps = harness.undoSteps();
    edits.resetCrop(at(sample.plainImage));
    EXPECT_FALSE(component(sample.plainImage).cropX.has_value());
    EXPECT_FALSE(component(sample.plainImage).cropY.has_value());
    EXPECT_EQ(component(sample.plainImage).effectiveCropX(), 0.5);
    EXPECT_EQ(harness.undoSteps(), steps + 1);
}

// The harness's clock is moved by hand, in seconds. "W" and "We" are half a second apart under one
// key and make one step. The two link edits, five seconds later and on another component, make the
// second, which gives steps + 2 in the end.
TEST_F(ComponentEditsTest, TypingWithinASecondIsOneStepUnderTheContentKey)
{
    const QString key = ComponentEdits::contentKey(sample.heading);
    EXPECT_EQ(key, QStringLiteral("content-") + sample.heading.toString(QUuid::WithoutBraces).toUpper());
    const qsizetype steps = harness.undoSteps();
    harness.takeCalls();
    edits.setContent(at(sample.heading), "W");
    harness.now += 0.5;
    edits.setContent(at(sample.heading), "We");
    EXPECT_EQ(component(sample.heading).content, "We");
    EXPECT_EQ(harness.undoSteps(), steps + 1);
    EXPECT_EQ(harness.takeCalls().first(), QStringLiteral("key:") + key);
    harness.now += 5;
    edits.setLink(at(sample.button), "https://");
    harness.now += 0.5;
    edits.setLink(at(sample.button), "");
    EXPECT_EQ(component(sample.button).link, QString("")) << "an emptied field stores an empty address";
    EXPECT_EQ(harness.undoSteps(), steps + 2);
}

// The address must match at all three levels. The first three calls name a heading that has been
// removed. The last two name a button that still exists, but under an unknown page and an unknown
// section, so finding the component by its id alone would wrongly change it.
TEST_F(ComponentEditsTest, AWriteForAComponentThatIsGoneChangesNothing)
{
    Website site = harness.site();
    // Relies on the heading being the first component of the sample's section.
    site.pages[0].sections[0].components.removeFirst();
    harness.document.edit(std::move(site));
    const Website before = harness.site();
    const qsizetype steps = harness.undoSteps();
    harness.takeCalls();
    edits.setFontSize(at(sample.heading), 40);
    edits.setContent(at(sample.heading), "late");
    edits.deleteComponent(at(sample.heading));
    edits.setFontSize({QUuid::createUuid(), sample.section, sample.button}, 40);
    edits.setFontSize({sample.page, QUuid::createUuid(), sample.button}, 40);
    EXPECT_EQ(harness.site(), before);
    EXPECT_EQ(harness.undoSteps(), steps);
    // Rules out a write but not other calls, so an edit may still end the editing before it finds
    // the component gone.
    EXPECT_FALSE(harness.takeCalls().contains("write"));
}

// The component's selection must go with it, or the state would name an id that is no longer in
// the website. Undo is checked on the website alone, not on the selection.
TEST_F(ComponentEditsTest, DeletingLeavesTheSectionSelectedAndIsUndoneAsOneStep)
{
    harness.state().setPageID(sample.page);
    harness.state().setSectionID(sample.section);
    harness.state().setComponentID(sample.button);
    const Website before = harness.site();
    edits.deleteComponent(at(sample.button));
    EXPECT_EQ(onlySection(harness.site()).components.size(), onlySection(before).components.size() - 1);
    EXPECT_FALSE(harness.state().componentID().has_value());
    EXPECT_EQ(harness.state().sectionID(), sample.section);
    harness.document.undo();
    EXPECT_EQ(harness.site(), before);
}

// The state holds one image at a time: pressing for a second image moves the adjusting there
// without ending it first, and pressing again for that same image clears it.
TEST_F(ComponentEditsTest, CropAdjustingMovesBetweenImagesAndEndsOnTheSecondPress)
{
    edits.toggleCropAdjusting(at(sample.plainImage));
    EXPECT_EQ(harness.state().adjustingCropID(), sample.plainImage);
    edits.toggleCropAdjusting(at(sample.captionedImage));
    EXPECT_EQ(harness.state().adjustingCropID(), sample.captionedImage);
    edits.toggleCropAdjusting(at(sample.captionedImage));
    EXPECT_FALSE(harness.state().adjustingCropID().has_value());
}

} // namespace
} // namespace tovalen::test
