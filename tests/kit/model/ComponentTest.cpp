/*
 * Checks the defaults of Component and the getters that turn its optional stored fields into
 * usable values. Such a getter replaces a missing or non-finite number with a default and clamps
 * the others to a range, leaving the stored field as it is. Setters write whole values, and
 * setting a heading level also changes the font size and the text runs. Most tests are tables of
 * stored inputs and expected results, with a fallback number in the failure message for absent
 * values.
 */
#include "model/Component.h"

#include "TestNumbers.h"

#include <gtest/gtest.h>

using namespace tovalen;
using tovalen::test::infinity;
using tovalen::test::notANumber;

namespace {

Component responsiveHeading()
{
    Component heading(ComponentKind::Heading);
    heading.responsiveText = true;
    return heading;
}

// An empty argument leaves that attribute unset, so the run has no say in it.
TextStyle style(std::optional<bool> bold, std::optional<double> fontSize)
{
    TextStyle result;
    result.bold = bold;
    result.fontSize = fontSize;
    return result;
}

} // namespace

TEST(Component, NewComponentsHaveTheirKindsDefaults)
{
    const struct
    {
        ComponentKind kind;
        QString content;
        double fontSize;
        QString color;
    } cases[] = {
        {ComponentKind::Heading, "Your heading", 40, "#243042"},
        {ComponentKind::Text, "Tell your story here.", 18, "#243042"},
        {ComponentKind::Button, "Learn more", 18, "#FFFFFF"},
        {ComponentKind::Image, "Describe your image", 18, "#243042"},
        {ComponentKind::Divider, "Describe your image", 18, "#243042"},
        {ComponentKind::Spacer, "Describe your image", 18, "#243042"},
        {ComponentKind::Table, "Describe your image", 18, "#243042"},
    };
    for (const auto& c : cases) {
        const Component component(c.kind);
        const std::string name = componentKindText(c.kind).toStdString();
        EXPECT_EQ(component.kind, c.kind) << name;
        EXPECT_EQ(component.content, c.content) << name;
        EXPECT_EQ(component.fontSize, c.fontSize) << name;
        EXPECT_EQ(component.color, c.color) << name;
        EXPECT_EQ(component.alignment, "left") << name;
        EXPECT_EQ(component.usesSiteFontSize, true) << name;
        EXPECT_FALSE(component.headingLevel) << name;
        EXPECT_FALSE(component.tableData) << name;
        EXPECT_FALSE(component.textRuns) << name;
        EXPECT_FALSE(component.link) << name;
        EXPECT_FALSE(component.assetID) << name;
    }
    // The level is absent in a new heading, as checked above, and reads as 1.
    EXPECT_EQ(Component(ComponentKind::Heading).effectiveHeadingLevel(), 1);
    // Each new component gets its own id, so two of the same kind never compare equal by id.
    EXPECT_NE(Component(ComponentKind::Text).id, Component(ComponentKind::Text).id);
}

TEST(ComponentKind, KindsAndTheirTexts)
{
    QStringList texts;
    for (ComponentKind kind : allComponentKinds())
        texts << componentKindText(kind);
    // The order of the kinds is checked along with their texts.
    EXPECT_EQ(texts, QStringList({"heading", "text", "image", "button", "divider", "spacer", "table"}));
    for (ComponentKind kind : allComponentKinds())
        EXPECT_EQ(componentKindFromText(componentKindText(kind)), kind);
    // The match is exact: a capital letter or an empty text gives no kind instead of a default
    // one.
    EXPECT_EQ(componentKindFromText("Heading"), std::nullopt);
    EXPECT_EQ(componentKindFromText(""), std::nullopt);
}

TEST(Component, SpacingAndLineGettersClamp)
{
    const struct
    {
        std::optional<double> stored;
        double spacing;
        double line;
    } cases[] = {{std::nullopt, 24, 1}, {notANumber, 24, 1}, {-10, 0, 1},
                 {500, 240, 12},        {0.5, 0.5, 1},       {20, 20, 12}};
    for (const auto& c : cases) {
        Component divider(ComponentKind::Divider);
        divider.spacingHeight = c.stored;
        divider.lineThickness = c.stored;
        EXPECT_EQ(divider.effectiveSpacingHeight(), c.spacing) << c.stored.value_or(-999);
        EXPECT_EQ(divider.effectiveLineThickness(), c.line) << c.stored.value_or(-999);
    }
    EXPECT_TRUE(Component(ComponentKind::Divider).isLayoutComponent());
    EXPECT_TRUE(Component(ComponentKind::Spacer).isLayoutComponent());
    EXPECT_FALSE(Component(ComponentKind::Image).isLayoutComponent());
}

TEST(Component, ResponsiveTextOnlyForHeadingsAndText)
{
    Component button(ComponentKind::Button);
    button.responsiveText = true;
    // The flag may be stored on any kind, but a button ignores it and keeps its size of 40 on a
    // narrow screen.
    EXPECT_FALSE(button.usesResponsiveText());
    EXPECT_EQ(button.displayedTextSize(40, 390, 1180), 40);
    EXPECT_TRUE(responsiveHeading().usesResponsiveText());

    const struct
    {
        std::optional<double> minimum;
        double size;
        double expected;
    } minimums[] = {
        {8, 14, 12}, {20, 14, 14}, {std::nullopt, 14, 14}, {notANumber, 30, 16}, {std::nullopt, 30, 16}};
    for (const auto& c : minimums) {
        Component heading = responsiveHeading();
        heading.minimumTextSize = c.minimum;
        EXPECT_EQ(heading.responsiveMinimum(c.size), c.expected) << c.minimum.value_or(-1) << " " << c.size;
    }
}

TEST(Component, DisplayedTextSizeScalesBetweenMinimumAndBase)
{
    const struct
    {
        bool responsive;
        double size;
        double viewport;
        double desktop;
        double expected;
    } cases[] = {
        {true, 40, 390, 1180, 16},
        {true, 40, 768, 1180, 768 * 40 / 1180.0},
        {true, 40, 1180, 1180, 40},
        {true, 40, 2000, 1180, 40},
        {false, 40, 390, 1180, 40},
        {true, 200, 1180, 1180, 96},
        {false, notANumber, 390, 1180, 18},
        {true, 40, 390, 0.5, 40},
        {true, 40, -5, 1180, 16},
        {true, 40, notANumber, notANumber, 16},
        {true, 40, 1, 1, 40},
        {false, 40, 1, 1, 40},
    };
    for (const auto& c : cases) {
        Component heading = responsiveHeading();
        heading.responsiveText = c.responsive;
        EXPECT_NEAR(heading.displayedTextSize(c.size, c.viewport, c.desktop), c.expected, 1e-9)
            << c.size << " at " << c.viewport << "/" << c.desktop;
    }
    // The same middle case worked out: 768 * 40 / 1180 is about 26.03.
    EXPECT_NEAR(responsiveHeading().displayedTextSize(40, 768, 1180), 26.03, 0.005);
}

TEST(Component, ImageLinksCaptionsAndDecoration)
{
    Component image(ComponentKind::Image);
    image.decorativeImage = true;
    EXPECT_TRUE(image.isDecorativeImage());
    // A link of nothing but white space counts as no link, so the image stays decorative.
    image.link = " \n\t ";
    EXPECT_FALSE(image.hasImageLink());
    EXPECT_TRUE(image.isDecorativeImage());
    image.link = "https://example.com";
    EXPECT_TRUE(image.hasImageLink());
    // A linked image needs a description, so the link overrides the stored decorative flag without
    // clearing it.
    EXPECT_FALSE(image.isDecorativeImage());
    // The address must go first, or it alone would make the next check pass without the page id.
    image.link.reset();
    image.targetPageID = QUuid::createUuid(); // a page that no longer exists still counts
    EXPECT_TRUE(image.hasImageLink());

    Component text(ComponentKind::Text);
    text.decorativeImage = true;
    // The flag has no effect on kinds other than images.
    EXPECT_FALSE(text.isDecorativeImage());

    EXPECT_FALSE(image.hasCaption());
    image.caption = "  ";
    EXPECT_FALSE(image.hasCaption());
    image.caption = "A view";
    EXPECT_TRUE(image.hasCaption());

    const struct
    {
        std::optional<double> stored;
        double caption;
        double width;
    } sizes[] = {{std::nullopt, 14, 100}, {5, 12, 10}, {150, 48, 100}, {infinity, 14, 100}, {30, 30, 30}};
    for (const auto& c : sizes) {
        image.captionSize = c.stored;
        image.imageWidthPercent = c.stored;
        EXPECT_EQ(image.effectiveCaptionSize(), c.caption) << c.stored.value_or(-1);
        EXPECT_EQ(image.effectiveImageWidthPercent(), c.width) << c.stored.value_or(-1);
    }
}

TEST(Component, CropPositionDefaultsToTheMiddle)
{
    const struct
    {
        std::optional<double> stored;
        double expected;
    } cases[] = {{std::nullopt, 0.5}, {notANumber, 0.5}, {infinity, 0.5}, {-1, 0}, {2, 1}, {0.25, 0.25}};
    for (const auto& c : cases)
        EXPECT_EQ(Component::cropPosition(c.stored), c.expected) << c.stored.value_or(-999);
}

TEST(Component, ImageFrameAndItsCSS)
{
    const struct
    {
        std::optional<QString> frame;
        std::optional<double> cropX;
        std::optional<double> cropY;
        QString effective;
        std::optional<double> ratio;
        QString css;
    } cases[] = {
        {std::nullopt, std::nullopt, std::nullopt, "original", std::nullopt, ""},
        {"Square", std::nullopt, std::nullopt, "original", std::nullopt, ""},
        {"square", std::nullopt, std::nullopt, "square", 1.0,
         "aspect-ratio:1 / 1;height:auto;object-fit:cover;object-position:50.00% 50.00%;"},
        {"landscape", 1.0, 0.0, "landscape", 4.0 / 3.0,
         "aspect-ratio:4 / 3;height:auto;object-fit:cover;object-position:100.00% 0.00%;"},
        {"portrait", 0.25, std::nullopt, "portrait", 0.75,
         "aspect-ratio:3 / 4;height:auto;object-fit:cover;object-position:25.00% 50.00%;"},
        {"portrait", -0.0, 0.33333, "portrait", 0.75,
         "aspect-ratio:3 / 4;height:auto;object-fit:cover;object-position:0.00% 33.33%;"},
    };
    for (const auto& c : cases) {
        Component image(ComponentKind::Image);
        image.imageFrame = c.frame;
        image.cropX = c.cropX;
        image.cropY = c.cropY;
        const std::string name = c.frame.value_or("absent").toStdString();
        EXPECT_EQ(image.effectiveImageFrame(), c.effective) << name;
        // The ratio is width over height, in the same order as in the CSS: portrait is 3 / 4 =
        // 0.75.
        EXPECT_EQ(image.imageAspectRatio(), c.ratio) << name;
        EXPECT_EQ(image.imageFrameCSS(), c.css) << name;
    }
}

TEST(Component, HeadingLevelsClampAndSetTheirSize)
{
    const struct
    {
        std::optional<qint64> stored;
        qint64 effective;
    } reads[] = {{std::nullopt, 1}, {0, 1}, {-4, 1}, {3, 3}, {9, 6}};
    for (const auto& c : reads) {
        Component heading(ComponentKind::Heading);
        heading.headingLevel = c.stored;
        EXPECT_EQ(heading.effectiveHeadingLevel(), c.effective);
    }

    const struct
    {
        qint64 level;
        qint64 stored;
        double fontSize;
    } writes[] = {{0, 1, 40}, {2, 2, 32}, {3, 3, 28}, {4, 4, 24}, {5, 5, 20}, {9, 6, 18}};
    for (const auto& c : writes) {
        Component heading(ComponentKind::Heading);
        // New components have true here, so the field is emptied first; a setter that wrote to it
        // would show.
        heading.usesSiteFontSize.reset();
        heading.setHeadingLevel(c.level);
        EXPECT_EQ(heading.headingLevel, c.stored) << c.level;
        EXPECT_EQ(heading.fontSize, c.fontSize) << c.level;
        EXPECT_EQ(heading.usesSiteFontSize, std::nullopt) << "the site-size switch is the user's";
        EXPECT_FALSE(heading.textRuns) << "an absent run list stays absent";
    }

    Component text(ComponentKind::Text);
    const Component before = text;
    // On other kinds the setter changes nothing, not even the font size.
    text.setHeadingLevel(3);
    EXPECT_EQ(text, before);
}

TEST(Component, SettingHeadingLevelDropsRunSizes)
{
    Component heading(ComponentKind::Heading);
    heading.content = "Some body";
    // Both runs carry a size that would override the new level's. The first, over "Some", keeps
    // its bold; the second, over "body", has no attribute left and is removed.
    heading.textRuns = TextRuns{{0, 4, style(true, 30)}, {5, 4, style(std::nullopt, 30)}};
    heading.setHeadingLevel(2);
    ASSERT_TRUE(heading.textRuns);
    EXPECT_EQ(*heading.textRuns, TextRuns({{0, 4, style(true, std::nullopt)}}));

    heading.textRuns = TextRuns{{0, 2, style(std::nullopt, 12)}};
    heading.setHeadingLevel(1);
    // Present but empty differs from absent, so the comparison is with an empty list and not with
    // a missing one.
    EXPECT_EQ(heading.textRuns, TextRuns()) << "an emptied list stays present";
}

TEST(Component, TableAndButtonAccessorsStoreWholeRecords)
{
    Component table(ComponentKind::Table);
    EXPECT_EQ(table.table(), SiteTable());
    EXPECT_FALSE(table.tableData) << "reading stores nothing";
    // The getter returns a copy, so a change takes effect only once the whole record is set again.
    SiteTable data = table.table();
    data.caption = "Prices";
    table.setTable(data);
    ASSERT_TRUE(table.tableData);
    EXPECT_EQ(table.tableData->caption, "Prices");
    // Setting the caption stores the complete default table with it: a header row and two empty
    // rows of three columns.
    EXPECT_EQ(table.tableData->cells.size(), 3);
    EXPECT_EQ(table.tableData->cells[0], QStringList({"Column 1", "Column 2", "Column 3"}));
    EXPECT_EQ(table.tableData->cells[1], QStringList({"", "", ""}));

    Component button(ComponentKind::Button);
    EXPECT_EQ(button.buttonAppearance(), ButtonAppearance());
    ButtonAppearance look = button.buttonAppearance();
    look.cornerRadius = 2;
    button.setButtonAppearance(look);
    ASSERT_TRUE(button.buttonStyle);
    EXPECT_EQ(button.buttonStyle->cornerRadius, 2);
    // The untouched background is stored together with the new radius, because the setter writes
    // the whole record.
    EXPECT_EQ(button.buttonStyle->background, "#2563EB");
}
