// The work of the site check over a table, counted as the heap blocks it asks for on
// this thread rather than timed: every allocation of Qt's containers and texts goes
// through malloc or realloc, which this program counts on the way to the C library.
#include "render/SiteCheck.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <ostream>

#if defined(__SANITIZE_ADDRESS__)
#define TOVALEN_COUNTS_ALLOCATIONS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TOVALEN_COUNTS_ALLOCATIONS 0
#endif
#endif
#ifndef TOVALEN_COUNTS_ALLOCATIONS
#define TOVALEN_COUNTS_ALLOCATIONS 1
#endif

namespace {
// Set only while a count is taken, and only on the counting thread.
thread_local long long* allocationCount = nullptr;
} // namespace

#if TOVALEN_COUNTS_ALLOCATIONS
// The C library's own entry points, which it exports so that a program may wrap them.
extern "C" void* __libc_malloc(std::size_t size);
extern "C" void* __libc_realloc(void* block, std::size_t size);

extern "C" void* malloc(std::size_t size)
{
    if (allocationCount)
        ++*allocationCount;
    return __libc_malloc(size);
}

extern "C" void* realloc(void* block, std::size_t size)
{
    if (allocationCount)
        ++*allocationCount;
    return __libc_realloc(block, size);
}
#endif

namespace tovalen {
namespace {

TextRun styledRun(qint64 length, bool linked)
{
    TextRun run;
    run.location = 0;
    run.length = length;
    run.style.bold = true;
    if (linked)
        run.style.link = QStringLiteral("https://example.com/menu");
    return run;
}

// One page, described and headed, with one table of `rows` × 12 cells, each styled
// and, when `linked`, holding a valid link: nothing to report either way.
Website siteWithTable(int rows, bool linked)
{
    SiteTable data;
    data.cells.clear();
    QMap<QString, TextRuns> runs;
    for (int row = 0; row < rows; ++row) {
        QStringList cells;
        for (int column = 0; column < 12; ++column) {
            cells.append(QStringLiteral("Dish %1").arg(row * 12 + column));
            runs.insert(SiteTable::cellKey(row, column), {styledRun(4, linked)});
        }
        data.cells.append(cells);
    }
    data.cellTextRuns = runs;
    Component table(ComponentKind::Table);
    table.setTable(data);
    Component heading(ComponentKind::Heading);
    heading.content = QStringLiteral("Menu");
    Section section;
    section.components = {heading, table};
    Website site;
    Page& page = site.pages.first();
    page.pageDescription = QStringLiteral("The menu.");
    page.sections = {section};
    return site;
}

long long allocationsOfCheck(const Website& site)
{
    long long count = 0;
    allocationCount = &count;
    const QList<SiteIssue> issues = reviewIssues(site);
    allocationCount = nullptr;
    EXPECT_TRUE(issues.isEmpty());
    return count;
}

struct TableCostCase
{
    const char* name;
    bool linked;
    // The most allocations a further cell may cost.
    double perCell;
};

void PrintTo(const TableCostCase& cost, std::ostream* out)
{
    *out << cost.name;
}

class SiteCheckTableCost : public testing::TestWithParam<TableCostCase>
{};

// A table of 100 rows against one of 10: the difference is what the 1,080 further
// cells cost, which must not exceed a fixed amount per cell, however tall the table.
TEST_P(SiteCheckTableCost, GrowsWithTheCellsAtAFixedCostPerCell)
{
#if !TOVALEN_COUNTS_ALLOCATIONS
    GTEST_SKIP() << "the address sanitizer owns malloc here";
#endif
    const TableCostCase& cost = GetParam();
    const Website small = siteWithTable(10, cost.linked);
    const Website large = siteWithTable(100, cost.linked);
    allocationsOfCheck(small); // Statics made on first use are not the table's.
    const long long fewer = allocationsOfCheck(small);
    const long long more = allocationsOfCheck(large);
    EXPECT_LE(double(more - fewer), cost.perCell * 90 * 12) << fewer << " then " << more;
}

const TableCostCase tableCostCases[] = {
    // Cells without a link cannot give a finding: passed over without any work of their own.
    {"CellsWithoutLinks", false, 0.01},
    // Each linked cell's address is looked at, at the same cost in a tall table as in a short one.
    {"CellsWithLinks", true, 40},
};

INSTANTIATE_TEST_SUITE_P(Cases, SiteCheckTableCost, testing::ValuesIn(tableCostCases),
                         [](const testing::TestParamInfo<TableCostCase>& info) { return info.param.name; });

} // namespace
} // namespace tovalen
