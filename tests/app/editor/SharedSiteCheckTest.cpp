// The window's one site check after an edit: it reviews the edited page alone, whether
// the issue borders kept wanting its findings or "Check Website" asks for them again,
// and finds what a whole check of the edited website finds.
#include "EditorTestSupport.h"

#include "editor/SharedSiteCheck.h"
#include "editor/SiteCheckRun.h"
#include "render/SiteCheck.h"

#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace tovalen::test {
namespace {

constexpr int sitePages = 300;

// Pages without a description or a main heading, one button on the second page
// leading to the first.
Website siteOfPages()
{
    Website site;
    site.pages.clear();
    for (int index = 0; index < sitePages; ++index)
        site.pages.append(Page(QStringLiteral("Page %1").arg(index)));
    Component button(ComponentKind::Button);
    button.content = QStringLiteral("Home");
    button.targetPageID = site.pages[0].id;
    Section section;
    section.components = {button};
    site.pages[1].sections = {section};
    return site;
}

struct AfterEditCase
{
    const char* name;
    // Whether the issue borders want the findings; else the "Check Website" sheet asks
    // for them, is closed before the edit and asked for again after it.
    bool borders;
    // Edits the website; returns how many pages the edit may change the findings of.
    std::function<qint64(Website& site)> edit;
};

void PrintTo(const AfterEditCase& edit, std::ostream* out)
{
    *out << edit.name;
}

class SharedSiteCheckAfterAnEdit : public testing::TestWithParam<AfterEditCase>
{};

TEST_P(SharedSiteCheckAfterAnEdit, ReviewsOnlyThePagesTheEditChanged)
{
    const AfterEditCase& edit = GetParam();
    EditorHarness harness(siteOfPages());
    const SharedSiteCheck check(*harness.view);
    const auto want = [&](bool wanted) {
        if (edit.borders)
            harness.state().setShowIssueBorders(wanted);
        else
            harness.state().setShowSiteCheck(wanted);
    };
    want(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return check.findings().has_value(); }));
    ASSERT_EQ(*check.findings(), reviewIssues(harness.site()));
    const qint64 before = check.run().pagesReviewed();
    ASSERT_EQ(before, sitePages);

    if (!edit.borders)
        want(false);
    Website edited = harness.site();
    const qint64 changed = edit.edit(edited);
    harness.view->write(edited);
    EXPECT_FALSE(check.findings().has_value());
    if (!edit.borders)
        want(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return check.findings().has_value(); }));
    EXPECT_EQ(*check.findings(), reviewIssues(harness.site()));
    EXPECT_EQ(check.run().pagesReviewed() - before, changed);
}

qint64 describePage(Website& site)
{
    site.pages[200].pageDescription = QStringLiteral("Now described");
    return 1;
}

qint64 removeLinkedPage(Website& site)
{
    site.pages.removeAt(0);
    return 1;
}

const AfterEditCase afterEditCases[] = {
    {"BordersShownOnePageEdited", true, describePage},
    {"CheckWebsiteAgainOnePageEdited", false, describePage},
    // The page whose button led to the removed page is reviewed again, no other.
    {"BordersShownLinkedPageRemoved", true, removeLinkedPage},
};

INSTANTIATE_TEST_SUITE_P(Cases, SharedSiteCheckAfterAnEdit, testing::ValuesIn(afterEditCases),
                         [](const testing::TestParamInfo<AfterEditCase>& info) { return info.param.name; });

} // namespace
} // namespace tovalen::test
