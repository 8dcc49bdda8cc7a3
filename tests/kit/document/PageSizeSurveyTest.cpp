/*
 * Checks that a survey measuring pages on a given number of threads finds the same byte counts as
 * encoding each page directly. A survey is given its pages when built, measures them once started,
 * and is waited for before its lengths are compared; a page it has no length for gives an empty
 * result. The last test checks that a website's total does not depend on how far the survey has
 * got.
 */
#include "document/PageSizeSurvey.h"

#include "document/CompactJsonSize.h"
#include "document/WebsiteHistory.h"

#include "TestNumbers.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace tovalen;

namespace {

// The yardstick for the survey: bytes of compact UTF-8 JSON, not characters.
qint64 encodedLength(const Page& page)
{
    return QJsonDocument(page.toJson()).toJson(QJsonDocument::Compact).size();
}

QList<Page> samplePages()
{
    QList<Page> pages{Page("Home"), Page("About \"us\""), Page("Contact")};
    Section section;
    Component text(ComponentKind::Text);
    // Has characters whose encoded size is not one byte: the quotes, the backslash and the line
    // break take two each as escapes, ü takes two in UTF-8 and the dash three.
    text.content = QStringLiteral("Fresh bread: \"daily\" \\ 7 days\n— ü");
    section.components.append(text);
    pages[1].sections.append(section);
    return pages;
}

} // namespace

TEST(PageSizeSurvey, GivesEachPageItsCompactLength)
{
    QList<Page> pages = samplePages();
    // Makes 43 pages in all, which three threads cannot share out evenly.
    for (int index = 0; index < 40; ++index)
        pages.append(Page(QStringLiteral("Page \"%1\"").arg(index)));
    for (const int threads : {1, 3}) {
        PageSizeSurvey survey(pages);
        survey.start(threads);
        survey.wait();
        for (const Page& page : pages)
            EXPECT_EQ(survey.bytes(page), encodedLength(page)) << threads << " " << qPrintable(page.title);
    }
}

TEST(PageSizeSurvey, MeasuresNothingUntilStarted)
{
    const QList<Page> pages = samplePages();
    PageSizeSurvey survey(pages);
    EXPECT_FALSE(survey.started());
    // Must return even though nothing was started, rather than wait for work that will not come.
    survey.wait();
    for (const Page& page : pages)
        EXPECT_FALSE(survey.bytes(page)) << qPrintable(page.title);

    survey.start(2);
    EXPECT_TRUE(survey.started());
    survey.wait();
    for (const Page& page : pages)
        EXPECT_EQ(survey.bytes(page), encodedLength(page)) << qPrintable(page.title);
}

TEST(PageSizeSurvey, KnowsNothingOfPagesChangedOrAddedSince)
{
    const QList<Page> pages = samplePages();
    PageSizeSurvey survey(pages);
    survey.start();
    survey.wait();
    Page changed = pages[1];
    changed.sections[0].components[0].content += QStringLiteral("!");
    EXPECT_FALSE(survey.bytes(changed));
    EXPECT_FALSE(survey.bytes(Page("Added")));
}

TEST(PageSizeSurvey, APageThatCannotBeEncodedHasNoLength)
{
    QList<Page> pages = samplePages();
    pages[1].sections[0].padding = test::notANumber;
    PageSizeSurvey survey(pages);
    survey.start();
    survey.wait();
    EXPECT_FALSE(survey.bytes(pages[1]));
    // One page that fails must not keep the page after it from being measured.
    EXPECT_EQ(survey.bytes(pages[2]), encodedLength(pages[2]));
}

TEST(PageSizeSurvey, TheWebsitesSizeIsTheSameWhetherTheSurveyIsDoneOrNot)
{
    for (const bool done : {false, true}) {
        Website site;
        site.pages = samplePages();
        auto survey = std::make_shared<PageSizeSurvey>(site.pages);
        survey->start();
        if (done)
            survey->wait();
        // The survey was given the old first page, so it has no length for this one, which must be
        // measured apart and still lead to the same total.
        site.pages[0].title = QStringLiteral("Changed before the first measurement");
        CompactJsonSize measure(survey);
        EXPECT_EQ(measure(site), WebsiteHistory::compactJsonSize(site)) << done;
    }
}
