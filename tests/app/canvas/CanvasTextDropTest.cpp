/*
 * Drops long plain words at the start of a canvas text and checks the model, the undo count, the
 * caret and the scroll position after it. SetUp finds the text item, two helpers turn its
 * coordinates into viewport ones, and the test runs the drop first on an unfocused text, then on a
 * focused one. An undo closes each run, so both start from the same content.
 */
#include "CanvasTestSupport.h"
#include "SampleWords.h"
#include "canvas/CanvasTextItem.h"
#include "canvas/ComponentCellItem.h"
#include "canvas/SectionBandItem.h"

#include <QScrollBar>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace tovalen {
namespace {

using namespace test;

// Words dropped on a canvas text from outside the canvas, on a view shorter than
// the text they make.
class CanvasTextDrop : public ::testing::Test
{
protected:
    void SetUp() override
    {
        harness.canvas->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(harness.canvas.get()));
        // The same component that storedText() reads from the model as components[1]; change both
        // indexes together.
        item = harness.page().bands().at(0)->cells().at(1)->textItem();
        ASSERT_NE(item, nullptr);
    }

    QPoint viewportPointOf(QPointF itemPoint) const
    {
        return harness.canvas->mapFromScene(item->mapToScene(itemPoint));
    }
    QRect caretInViewport() const
    {
        return harness.canvas->mapFromScene(item->mapToScene(item->caretRect())).boundingRect();
    }
    const Component& storedText() const { return harness.site().pages[0].sections[0].components[1]; }

    // Members are built in this order: the guard before the canvas, and sample before harness,
    // which takes its site.
    QtWarningGuard guard;
    SampleEditorSite sample;
    CanvasHarness harness{sample.site, {900, 500}};
    CanvasTextItem* item = nullptr;
};

// However long the dropped words, the view follows the caret to their end, as it
// does after a key, and the text takes the keys there.
TEST_F(CanvasTextDrop, TheViewShowsTheCaretAtTheEndOfTheDroppedWords)
{
    struct Case
    {
        const char* name;
        bool edited;
    };
    for (const Case& row :
         {Case{"onto a text not being edited", false}, Case{"onto the text being edited", true}}) {
        SCOPED_TRACE(row.name);
        // The row before leaves the view scrolled, and the last check, a value above 0, means
        // something only from the top.
        harness.canvas->verticalScrollBar()->setValue(0);
        if (row.edited) {
            QTest::mouseClick(harness.canvas->viewport(), Qt::LeftButton, {},
                              viewportPointOf(item->boundingRect().center()));
            ASSERT_TRUE(item->hasFocus());
        } else {
            // With another component selected the text has no focus, so the drop itself must give
            // it the keyboard.
            harness.state().setComponentID(sample.heading);
            ASSERT_FALSE(item->hasFocus());
        }
        const QString before = storedText().content;
        const QString dropped = words(3800);
        const qsizetype steps = harness.undoSteps();
        // (1, 4) lies at the left of the first line, so the words land before the first character
        // and the caret ends at dropped.size().
        ASSERT_TRUE(dropText(*harness.canvas, dropped, viewportPointOf(QPointF(1, 4))));
        EXPECT_EQ(storedText().content, dropped + before);
        EXPECT_EQ(harness.undoSteps(), steps + 1) << "the drop is one undo step";
        EXPECT_TRUE(item->hasFocus());
        EXPECT_EQ(item->textCursor().position(), dropped.size());
        EXPECT_FALSE(item->textCursor().hasSelection());
        const QRect caret = caretInViewport();
        EXPECT_TRUE(harness.canvas->viewport()->rect().contains(caret.center()))
            << "caret at " << caret.top() << " px, the view showing 0 to "
            << harness.canvas->viewport()->height();
        EXPECT_GT(harness.canvas->verticalScrollBar()->value(), 0) << "the view scrolled";
        harness.document.undo();
        ASSERT_EQ(storedText().content, before);
    }
}

} // namespace
} // namespace tovalen
