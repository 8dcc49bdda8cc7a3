#include "RichDocumentWindow.h"
#include "canvas/CanvasZoom.h"
#include "inspector/ComponentGroup.h"
#include "inspector/InspectorMultilineEditor.h"
#include "inspector/InspectorSlider.h"
#include "inspector/NavigationGroup.h"
#include "inspector/SectionGroup.h"
#include "inspector/SharedTextGroup.h"
#include "inspector/SiteLayoutGroup.h"

#include <QCheckBox>
#include <QMap>
#include <QPushButton>
#include <cmath>

namespace tovalen {
namespace {

using namespace test;

using UndoWhileTheCanvasRebuilds = RichDocumentWindow;

// A canvas text edited last, the keyboard since gone to the inspector and on to the
// toolbar: an undo that brings a component back adds its cell to the page, and the
// scene, given a new item, hands the keyboard back to that text while the cell is still
// being made. The selection that follows waits until the page is whole; the layout
// after it, here one that changes the canvas's scale, reaches finished items only. Each
// undo and redo gives back its document exactly.
TEST_F(UndoWhileTheCanvasRebuilds, UndoingADeleteAfterEditsInTheInspectorAndTheCanvas)
{
    // The document after each gesture, by the number of undo steps behind it: edits of
    // one kind within a moment merge into one step, and a slow moment may split them.
    QMap<qsizetype, Website> states{{0, site()}};
    const auto stepDone = [&] { states.insert(undoSteps(), site()); };

    const QList<CanvasTextItem*> texts = canvasTexts();
    ASSERT_GE(texts.size(), 3);
    for (CanvasTextItem* text : {texts[1], texts[2]}) {
        clickIntoText(*text);
        typeText(QStringLiteral("xy"));
        stepDone();
    }
    ASSERT_TRUE(clickControl(*panel->navigationGroup()->phoneMenu()));
    stepDone();
    InspectorSlider& gap = *panel->sectionGroup()->columnGap();
    ASSERT_TRUE(focusSlider(gap));
    for (int press = 0; press < 3; ++press)
        pressKey(Qt::Key_Right);
    stepDone();
    ASSERT_TRUE(clickControl(*panel->sharedTextGroup()->header().text));
    typeText(QStringLiteral("zz"));
    stepDone();
    CanvasTextItem* third = canvasText(rich.thirdColumn);
    ASSERT_NE(third, nullptr);
    clickIntoText(*third);
    typeText(QStringLiteral("w"));
    stepDone();
    ASSERT_TRUE(clickControl(*panel->siteLayoutGroup()->inheritBackground()));
    stepDone();
    ASSERT_FALSE(third->hasFocus()) << "the keyboard is in the inspector";

    // Selected from outside the canvas, as an opened site-check finding selects it: the
    // keyboard stays in the inspector, and goes on to the toolbar once the button goes.
    view().state().setSectionID(rich.tableSection);
    view().state().setComponentID(rich.table);
    const double withTable = canvasContentHeight();
    ASSERT_TRUE(clickControl(*panel->componentGroup()->deleteButton()));
    ASSERT_EQ(canvas().cellOf(rich.table), nullptr);
    stepDone();
    ASSERT_GE(states.size(), 9) << "a step for every gesture";
    const qsizetype deleted = undoSteps();
    // A canvas that the page fits without the table and not with it: the table's return
    // takes the page to the scale beside a scroll bar.
    const CanvasZoom zoom{view().viewportWidth(), false, true};
    const double fittedScale = zoom.scale(canvas().width());
    const int between = int(std::floor((canvasContentHeight() + withTable) / 2 * fittedScale));
    ASSERT_TRUE(setCanvasHeight(between));
    const double scaleWithoutTable = canvas().transform().m11();

    // Back to the start, one key at a time, and forward again.
    for (qsizetype depth = deleted - 1; depth >= 0; --depth) {
        pressUndo();
        ASSERT_EQ(undoSteps(), depth);
        if (states.contains(depth)) {
            ASSERT_EQ(site(), states[depth]) << "undone to step " << depth;
        }
        if (depth == deleted - 1) {
            ASSERT_NE(canvas().cellOf(rich.table), nullptr);
            EXPECT_LT(canvas().transform().m11(), scaleWithoutTable);
        }
        expectCanvasAgreesWithState();
    }
    for (qsizetype depth = 1; depth <= deleted; ++depth) {
        pressRedo();
        ASSERT_EQ(undoSteps(), depth);
        if (states.contains(depth)) {
            ASSERT_EQ(site(), states[depth]) << "redone to step " << depth;
        }
        expectCanvasAgreesWithState();
    }
}

} // namespace
} // namespace tovalen
