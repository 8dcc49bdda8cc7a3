#include "InspectorTestSupport.h"
#include "WidgetTestSupport.h"
#include "inspector/InspectorPanel.h"
#include "render/PageFileNames.h"
#include "window/InspectorColumn.h"

#include <QLabel>

namespace tovalen::test {
namespace {

// The whole inspector beside words that link to the About page, selected in the
// home page's text: the words' link block and the Page block show what the pages'
// file names say, and both follow every edit.
class PageNamesWhileTypingTest : public testing::Test
{
protected:
    void SetUp() override
    {
        Website site = harness->site();
        TextStyle link;
        link.targetPageID = sample.about;
        site.pages[0].sections[0].components[1].textRuns = TextRuns{TextRun{0, 4, link}};
        harness->view->write(site);
        EditorState& state = harness->state();
        state.setPageID(sample.home);
        state.setSectionID(sample.homeFirstSection);
        state.setComponentID(sample.text);
        state.setSelectedTextID(sample.text);
        state.setSelectedTextRange(TextRange{0, 4});
    }

    // One key typed at the end of the words, as the canvas writes it.
    void typeKey()
    {
        Website site = harness->site();
        site.pages[0].sections[0].components[1].content += u'x';
        harness->view->writeWithKey(QStringLiteral("canvas-words"), site);
        harness->now += 0.2;
    }

    QString exportPreview() const
    {
        for (const QLabel* label : harness->content->findChildren<QLabel*>()) {
            if (label->text().startsWith(QStringLiteral("Export: ")))
                return label->text();
        }
        return QString();
    }

    ClearedInspectorSettings settings;
    QtWarningGuard warnings;
    SampleEditorSite sample;
    std::unique_ptr<EditorWindowHarness> harness = std::make_unique<EditorWindowHarness>(sample.site);
};

TEST_F(PageNamesWhileTypingTest, KeysInOneTextAndARenameMakeNoNewTableOfPageNames)
{
    ASSERT_EQ(harness->state().selectionLinkPage(), std::optional<QUuid>(sample.about));
    typeKey();
    const qint64 before = PageFileNames::tablesMade();
    for (int key = 0; key < 10; ++key)
        typeKey();
    EXPECT_EQ(harness->site().pages[0].sections[0].components[1].content, QStringLiteral("Some wordsxxxxxxxxxxx"));
    EXPECT_EQ(PageFileNames::tablesMade(), before);

    // A new title is a new file name: the Page block of the renamed page shows it.
    harness->state().setPageID(sample.about);
    Website renamed = harness->site();
    renamed.pages[1].title = QStringLiteral("Our Story");
    harness->view->write(renamed);
    // The rename changes no other page's name: the table is mended, not made again.
    EXPECT_EQ(PageFileNames::tablesMade(), before);
    EXPECT_EQ(exportPreview(), QStringLiteral("Export: our-story.html"));
}

} // namespace
} // namespace tovalen::test
