/*
 * Checks that SharedOptional behaves like std::optional while its copies share one value until one
 * is written to. Sharing is observed through addresses, and separation through values that differ
 * after a write. The last test repeats this one level up, where copying a Component copies the
 * table it holds.
 */
#include "model/Component.h"
#include "model/SharedOptional.h"

#include <gtest/gtest.h>

using namespace tovalen;

namespace {

SiteTable tableCaptioned(const QString& caption)
{
    SiteTable table;
    table.caption = caption;
    return table;
}

} // namespace

TEST(SharedOptional, CopiesShareTheValueUntilOneOfThemChangesIt)
{
    SharedOptional<SiteTable> original = tableCaptioned("Prices");
    const SharedOptional<SiteTable> copy = original;
    // Both sides are read as const because non-const access is what separates a copy; without
    // as_const the comparison itself could end the sharing.
    EXPECT_EQ(&*copy, &*std::as_const(original));

    original->caption = QStringLiteral("Opening hours");
    EXPECT_EQ(copy->caption, "Prices");
    EXPECT_EQ(original->caption, "Opening hours");
    EXPECT_NE(copy, original);

    // A value that no other copy holds is changed where it is.
    const SiteTable* place = &*std::as_const(original);
    original->cells.clear();
    EXPECT_EQ(&*std::as_const(original), place);
}

TEST(SharedOptional, ReadsAndComparesLikeAnOptional)
{
    struct Case
    {
        const char* what;
        SharedOptional<SiteTable> a;
        SharedOptional<SiteTable> b;
        bool equal;
    };
    const Case cases[] = {
        {"both absent", std::nullopt, {}, true},
        {"absent and present", {}, tableCaptioned("A"), false},
        {"equal values held apart", tableCaptioned("A"), tableCaptioned("A"), true},
        {"different values", tableCaptioned("A"), tableCaptioned("B"), false},
        {"from std::optional", std::optional<SiteTable>(tableCaptioned("A")), tableCaptioned("A"), true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        // Equality goes by value, not by shared address, and is tried both ways round; "equal
        // values held apart" covers two separate tables.
        EXPECT_EQ(test.a == test.b, test.equal);
        EXPECT_EQ(test.b == test.a, test.equal);
        EXPECT_EQ(test.a.toOptional() == test.b.toOptional(), test.equal);
        EXPECT_EQ(test.a.has_value(), bool(test.a));
        EXPECT_EQ(test.a == std::nullopt, !test.a.has_value());
        EXPECT_EQ(test.a.value_or(tableCaptioned("fallback")).caption,
                  test.a ? test.a->caption : QStringLiteral("fallback"));
    }

    SharedOptional<SiteTable> emptied = tableCaptioned("A");
    emptied.reset();
    EXPECT_FALSE(emptied);
    // After reset, value() throws as std::optional does, instead of handing out a default table.
    EXPECT_THROW(emptied.value(), std::bad_optional_access);
    EXPECT_EQ(emptied.emplace(tableCaptioned("B")).caption, "B");
    EXPECT_EQ(emptied.value().caption, "B");
}

TEST(SharedOptional, AComponentCopyChangedLeavesTheOriginalsTableAlone)
{
    Component table(ComponentKind::Table);
    table.setTable(tableCaptioned("Prices"));
    Component changed = table;
    // Writing through tableData on the copy must separate it first, or the original's cell would
    // change too.
    changed.tableData->cells[0][0] = QStringLiteral("Changed");
    EXPECT_NE(changed, table);
    // The original was given only a caption, so its cells still equal those of a default table.
    EXPECT_EQ(table.table().cells[0][0], SiteTable().cells[0][0]);
    EXPECT_EQ(changed.table().cells[0][0], "Changed");
    EXPECT_EQ(changed.table().caption, "Prices");
}
