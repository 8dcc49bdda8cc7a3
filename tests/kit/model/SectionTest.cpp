/*
 * Checks how a Section turns stored layout values, which may be absent, out of range or not
 * finite, into values that can be laid out. Tests write the raw fields directly and read them back
 * through getters, so the limits are seen to apply on reading. The exception is setColumnCount,
 * which limits its argument before storing it and fills in missing gaps. Column widths and
 * vertical offsets build on the same fields, so a changed default or limit shows up in several
 * tests at once.
 */
#include "model/Section.h"

#include "TestNumbers.h"

#include <gtest/gtest.h>

using namespace tovalen;
using tovalen::test::infinity;
using tovalen::test::notANumber;

// The optional fields start absent, and the getters supply the fallback: columns holds nothing,
// yet effectiveColumns() gives 1.
TEST(Section, NewSectionHasTheDefaults)
{
    const Section section;
    EXPECT_FALSE(section.id.isNull());
    // A second default-constructed Section must get an id of its own, so the id cannot be a fixed
    // default.
    EXPECT_NE(section.id, Section().id);
    EXPECT_EQ(section.usesSitePadding, true);
    EXPECT_EQ(section.padding, 40);
    EXPECT_EQ(section.background, "#FFFFFF");
    EXPECT_TRUE(section.components.isEmpty());
    // On an optional, EXPECT_FALSE tests for absence; a stored 0 would fail here.
    EXPECT_FALSE(section.columns);
    EXPECT_FALSE(section.columnGap);
    EXPECT_FALSE(section.rowGap);
    EXPECT_FALSE(section.usesSiteBackground);
    EXPECT_FALSE(section.backgroundAssetID);
    EXPECT_EQ(section.effectiveColumns(), 1);
    EXPECT_FALSE(section.usesGridSpacing());
    EXPECT_EQ(section.effectiveVerticalAlignment(), "top");
    EXPECT_FALSE(section.backgroundMatchesContent());
    EXPECT_FALSE(section.showsFullBackgroundImage());
}

// Finite values are pulled to the nearest limit, while absent and non-finite ones are replaced by
// a fallback.
TEST(Section, NumericGettersDefaultAndClamp)
{
    struct Case
    {
        // Plain function pointers are enough because the lambdas below capture nothing and so
        // convert to them.
        const char* name;
        double (*read)(const Section&);
        void (*store)(Section&, std::optional<double>);
        std::optional<double> stored;
        double expected;
    };
    auto percent = [](const Section& s) { return s.effectiveFirstColumnPercent(); };
    auto setPercent = [](Section& s, std::optional<double> v) { s.firstColumnPercent = v; };
    auto columnGap = [](const Section& s) { return s.effectiveColumnGap(); };
    auto setColumnGap = [](Section& s, std::optional<double> v) { s.columnGap = v; };
    auto rowGap = [](const Section& s) { return s.effectiveRowGap(); };
    auto setRowGap = [](Section& s, std::optional<double> v) { s.rowGap = v; };
    auto opacity = [](const Section& s) { return s.effectiveOverlayOpacity(); };
    auto setOpacity = [](Section& s, std::optional<double> v) { s.overlayOpacity = v; };

    // A percent of 10 reads as 20 and 95 as 80, but infinity reads as 50 rather than the upper
    // limit. The two gaps share the fallback 16 and differ in their upper limit, 80 for columns
    // and 120 for rows. Opacity has two fallbacks: 0.3 when absent and 0.5 when stored as NaN, so
    // the two cases cannot be merged.
    const Case cases[] = {
        {"percent absent", percent, setPercent, std::nullopt, 50},
        {"percent 10", percent, setPercent, 10, 20},
        {"percent 95", percent, setPercent, 95, 80},
        {"percent infinity", percent, setPercent, infinity, 50},
        {"column gap -4", columnGap, setColumnGap, -4, 0},
        {"column gap 100", columnGap, setColumnGap, 100, 80},
        {"column gap NaN", columnGap, setColumnGap, notANumber, 16},
        {"row gap 200", rowGap, setRowGap, 200, 120},
        {"row gap absent", rowGap, setRowGap, std::nullopt, 16},
        {"opacity absent", opacity, setOpacity, std::nullopt, 0.3},
        {"opacity NaN", opacity, setOpacity, notANumber, 0.5},
        {"opacity 1.5", opacity, setOpacity, 1.5, 1},
        {"opacity -0.2", opacity, setOpacity, -0.2, 0},
    };
    for (const Case& c : cases) {
        Section section;
        c.store(section, c.stored);
        EXPECT_EQ(c.read(section), c.expected) << c.name;
    }
}

// Matching is case-sensitive: "Center" falls back to "top" just as the unknown "middle" does.
TEST(Section, ChoiceGettersAcceptOnlyExactTexts)
{
    Section section;
    const struct
    {
        std::optional<QString> alignment;
        QString expected;
    } alignments[] = {{"center", "center"}, {"bottom", "bottom"}, {"Center", "top"}, {"middle", "top"}};
    for (const auto& c : alignments) {
        section.verticalAlignment = c.alignment;
        EXPECT_EQ(section.effectiveVerticalAlignment(), c.expected)
            << c.alignment.value_or("absent").toStdString();
    }
    // Counts outside 1 to 3 go to the nearer end on reading, so 0 gives 1 and 7 gives 3.
    section.columns = 0;
    EXPECT_EQ(section.effectiveColumns(), 1);
    section.columns = 7;
    EXPECT_EQ(section.effectiveColumns(), 3);

    // The word "full" turns the sizing getter on but the width getter off, so swapping the two
    // fields would fail here.
    section.backgroundWidth = "content";
    section.backgroundSizing = "full";
    EXPECT_TRUE(section.backgroundMatchesContent());
    EXPECT_TRUE(section.showsFullBackgroundImage());
    section.backgroundWidth = "full";
    section.backgroundSizing = "crop";
    EXPECT_FALSE(section.backgroundMatchesContent());
    EXPECT_FALSE(section.showsFullBackgroundImage());
}

// Centre takes half the free height and bottom takes all of it: (100 - 40) / 2 = 30 and 100 - 40 =
// 60. An item of 140 in a row of 100 would give a negative offset, which is held at 0 so the item
// never starts above its row. A NaN row height also gives 0.
TEST(Section, VerticalOffsetFollowsAlignment)
{
    const struct
    {
        std::optional<QString> alignment;
        double rowHeight;
        double itemHeight;
        double expected;
    } cases[] = {
        {"center", 100, 40, 30},       {"bottom", 100, 40, 60}, {"top", 100, 40, 0},
        {"sideways", 100, 40, 0},      {"center", 100, 140, 0}, {"bottom", 100, 140, 0},
        {"bottom", notANumber, 40, 0},
    };
    for (const auto& c : cases) {
        Section section;
        section.verticalAlignment = c.alignment;
        // The message dereferences the alignment, so each case must hold one; an absent alignment
        // would need value_or here.
        EXPECT_EQ(section.verticalOffset(c.rowHeight, c.itemHeight), c.expected)
            << c.alignment->toStdString() << " " << c.rowHeight << "/" << c.itemHeight;
    }
}

// Gaps come off the available width first, and the percentage applies to what remains. With the
// default gap, 1000 - 16 = 984, so 30 percent gives 295.2 and the second column gets 688.8. Three
// columns with gap 20 share 1000 - 40 = 960. At width 20, two gaps of 16 leave less than nothing,
// and each column becomes 0. On a phone the list has one entry, whatever the column count.
TEST(Section, ColumnWidthsShareTheSpaceAfterGaps)
{
    const struct
    {
        const char* name;
        std::optional<qint64> columns;
        std::optional<double> gap;
        std::optional<double> percent;
        double available;
        bool phone;
        QList<double> expected;
    } cases[] = {
        {"two columns, default gap", 2, std::nullopt, std::nullopt, 1000, false, {492, 492}},
        {"two columns at 30 percent", 2, std::nullopt, 30, 1000, false, {295.2, 688.8}},
        {"three columns, gap 20", 3, 20, std::nullopt, 1000, false, {320, 320, 320}},
        {"too narrow for the gaps", 3, 16, std::nullopt, 20, false, {0, 0, 0}},
        {"phone stacks", 3, std::nullopt, std::nullopt, 390, true, {390}},
        {"phone with negative width", 3, std::nullopt, std::nullopt, -10, true, {0}},
        {"one column", std::nullopt, std::nullopt, std::nullopt, 800, false, {800}},
    };
    for (const auto& c : cases) {
        Section section;
        section.columns = c.columns;
        section.columnGap = c.gap;
        section.firstColumnPercent = c.percent;
        const QList<double> widths = section.columnWidths(c.available, c.phone);
        // A size mismatch must end the test here, since the loop below indexes both lists by the
        // same i.
        ASSERT_EQ(widths.size(), c.expected.size()) << c.name;
        for (qsizetype i = 0; i < widths.size(); ++i)
            EXPECT_DOUBLE_EQ(widths[i], c.expected[i]) << c.name << " column " << i;
    }
}

// The column gap filled in depends on the earlier state. Going from one column to two stores 8,
// while going from two to three with no stored gap stores 16, the value effectiveColumnGap()
// already gave. A gap that is present, such as 30, is kept. Returning to one column keeps the gap
// 12 and adds no row gap. The count itself is limited to 1 to 3, so -3 stores 1 and 5 stores 3.
TEST(Section, SetColumnCountGivesNewGridsTheirGaps)
{
    const struct
    {
        const char* name;
        std::optional<qint64> columnsBefore;
        std::optional<double> columnGapBefore;
        qint64 count;
        qint64 columns;
        std::optional<double> columnGap;
        std::optional<double> rowGap;
    } cases[] = {
        {"first split", std::nullopt, std::nullopt, 2, 2, 8, 16},
        {"two to three", 2, std::nullopt, 3, 3, 16, 16},
        {"back to one keeps gaps", 2, 12, 1, 1, 12, std::nullopt},
        {"negative count", std::nullopt, std::nullopt, -3, 1, std::nullopt, std::nullopt},
        {"count 5", std::nullopt, std::nullopt, 5, 3, 8, 16},
        {"present gap stays", 1, 30, 2, 2, 30, 16},
    };
    for (const auto& c : cases) {
        Section section;
        section.columns = c.columnsBefore;
        section.columnGap = c.columnGapBefore;
        section.setColumnCount(c.count);
        // Comparing an optional with a plain number also demands presence, so a count that was
        // left unset fails.
        EXPECT_EQ(section.columns, c.columns) << c.name;
        EXPECT_EQ(section.columnGap, c.columnGap) << c.name;
        EXPECT_EQ(section.rowGap, c.rowGap) << c.name;
    }
}

// One stored gap is enough even with no column count, whereas an explicit single column is treated
// like an absent count.
TEST(Section, GridSpacingOnlyWhenColumnsOrGapsWereSet)
{
    Section section;
    section.rowGap = 10;
    EXPECT_TRUE(section.usesGridSpacing());
    Section single;
    single.columns = 1;
    EXPECT_FALSE(single.usesGridSpacing());
    single.columns = 2;
    EXPECT_TRUE(single.usesGridSpacing());
}
