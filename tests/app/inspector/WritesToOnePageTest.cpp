/*
 * Checks how much of the website an inspector edit copies. A site with several chunks of pages is
 * built, one edit from the list is run on one of its pages, and the page lists from before and
 * after are compared chunk by chunk. The edits cover page, component, section and table settings,
 * and each runs as a separate test on a site of its own.
 */
#include "InspectorTestSupport.h"
#include "inspector/ComponentEdits.h"
#include "inspector/InspectorEdits.h"
#include "inspector/SectionEdits.h"
#include "inspector/TableEdits.h"

#include <gtest/gtest.h>

#include <functional>

namespace tovalen::test {
namespace {

// Pages enough for several chunks of the page list, each with a section holding a
// text and a table; the edited page sits in a middle chunk.
struct ManyPagesSite
{
    // Three full chunks and five more pages make four chunks, so there are some on both sides of
    // the edited one.
    static constexpr qsizetype pageCount = PageList::chunkSize * 3 + 5;
    // Falls in the second chunk, index 1, as long as a chunk holds more than 7 pages.
    static constexpr qsizetype editedIndex = PageList::chunkSize + 7;

    Website site;
    QUuid page, section, text, table;

    ManyPagesSite()
    {
        QList<Page> pages;
        for (qsizetype index = 0; index < pageCount; ++index) {
            Page onePage(QStringLiteral("Page %1").arg(index));
            Section band;
            Component words(ComponentKind::Text);
            words.content = QStringLiteral("Words of page %1").arg(index);
            Component cells(ComponentKind::Table);
            SiteTable filled;
            filled.cells = {{QStringLiteral("a"), QStringLiteral("b")},
                            {QStringLiteral("c"), QStringLiteral("d")}};
            cells.setTable(filled);
            band.components = {words, cells};
            onePage.sections = {band};
            // The ids are noted here because the edits find their target by id; the copies placed
            // in the page list carry the same ones.
            if (index == editedIndex) {
                page = onePage.id;
                section = band.id;
                text = words.id;
                table = cells.id;
            }
            pages.append(onePage);
        }
        site.pages = PageList(std::move(pages));
    }
};

struct OnePageEditCase
{
    const char* name;
    std::function<void(EditorView& view, const ManyPagesSite& sample)> edit;
    // Lets GoogleTest print a failing case by its name instead of as raw bytes.
    friend void PrintTo(const OnePageEditCase& edit, std::ostream* out) { *out << edit.name; }
};

ComponentAddress textAddress(const ManyPagesSite& sample)
{
    return {sample.page, sample.section, sample.text};
}

ComponentAddress tableAddress(const ManyPagesSite& sample)
{
    return {sample.page, sample.section, sample.table};
}

SectionAddress sectionAddress(const ManyPagesSite& sample)
{
    return {sample.page, sample.section};
}

// An edit added here has to change something on the edited page, so its value must differ from
// what the site already holds; otherwise the test stops at its check for a write. The names become
// test names, so they have to be unique and consist of letters, digits and spaces.
const OnePageEditCase onePageEdits[] = {
    {"page title",
     [](EditorView& view, const ManyPagesSite& s) {
         InspectorEdits(view).setPageTitle(s.page, QStringLiteral("Renamed"));
     }},
    {"browser title",
     [](EditorView& view, const ManyPagesSite& s) {
         InspectorEdits(view).setBrowserTitle(s.page, QStringLiteral("Tab"));
     }},
    {"show in navigation",
     [](EditorView& view, const ManyPagesSite& s) {
         InspectorEdits(view).setShowInNavigation(s.page, false);
     }},
    {"content field",
     [](EditorView& view, const ManyPagesSite& s) {
         ComponentEdits(view).setContent(textAddress(s), QStringLiteral("New words"));
     }},
    {"font size",
     [](EditorView& view, const ManyPagesSite& s) { ComponentEdits(view).setFontSize(textAddress(s), 30); }},
    {"delete component",
     [](EditorView& view, const ManyPagesSite& s) { ComponentEdits(view).deleteComponent(textAddress(s)); }},
    {"column gap", [](EditorView& view,
                      const ManyPagesSite& s) { SectionEdits(view).setColumnGap(sectionAddress(s), 40); }},
    {"section padding",
     [](EditorView& view, const ManyPagesSite& s) { SectionEdits(view).setPadding(sectionAddress(s), 12); }},
    {"column count", [](EditorView& view,
                        const ManyPagesSite& s) { SectionEdits(view).setColumnCount(sectionAddress(s), 3); }},
    {"table padding",
     [](EditorView& view, const ManyPagesSite& s) {
         // TableEdits works with a ComponentEdits for the same view, so that one is made first and
         // has to outlive the call.
         ComponentEdits edits(view);
         TableEdits(view, edits).setPadding(tableAddress(s), 14);
     }},
};

class OnePageEdits : public testing::TestWithParam<OnePageEditCase>
{
protected:
    ManyPagesSite sample;
    EditorHarness harness{sample.site};
};

// Every other page stays shared with the website before the edit: the edit copies one
// page, and whatever compares the two websites skips the chunks they share.
TEST_P(OnePageEdits, LeaveEveryOtherChunkShared)
{
    // This copy keeps the old chunks alive, so that they can be compared with those after the
    // edit.
    const Website before = harness.site();
    const qsizetype chunks = before.pages.chunkCount();
    ASSERT_GE(chunks, 4);
    // A mere copy has to share all its chunks. Without this starting point, a lost chunk below
    // could not be blamed on the edit.
    ASSERT_EQ(before.pages.sharedChunksWith(harness.site().pages), chunks);

    GetParam().edit(*harness.view, sample);

    const PageList& after = harness.site().pages;
    ASSERT_NE(after, before.pages) << "the edit wrote nothing";
    // With four chunks, three have to stay shared. The next check makes sure that the one replaced
    // is the chunk of the edited page, not another.
    EXPECT_EQ(after.sharedChunksWith(before.pages), chunks - 1);
    EXPECT_FALSE(after.sharesChunkWith(before.pages, ManyPagesSite::editedIndex / PageList::chunkSize));
}

INSTANTIATE_TEST_SUITE_P(InspectorEdits, OnePageEdits, testing::ValuesIn(onePageEdits),
                         [](const testing::TestParamInfo<OnePageEditCase>& info) {
                             QString name = QString::fromLatin1(info.param.name);
                             // GoogleTest accepts only letters, digits and underscores here, so
                             // "page title" becomes "page_title".
                             name.replace(u' ', u'_');
                             return name.toStdString();
                         });

} // namespace
} // namespace tovalen::test
