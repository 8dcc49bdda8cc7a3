/*
 * Builds up a page step by step, from an empty one to a long pasted text, and checks that the
 * fields of the inspector's page card keep their full height on the way. shortenedFields()
 * measures them straight after each step, and a PaintWatch on the card and its fields runs the
 * same measurement at each paint, catching short states that last for a single drawing. The steps
 * depend on each other and run in their order. The parameter sets the window's size and whether
 * the event loop turns between steps.
 */
#include "WidgetTestSupport.h"

#include "CanvasTestSupport.h"
#include "EditorTestSupport.h"
#include "ShellTestSupport.h"
#include "canvas/CanvasTextItem.h"
#include "canvas/CanvasView.h"
#include "canvas/ComponentCellItem.h"
#include "canvas/EmptyPageCardItem.h"
#include "canvas/PageItem.h"
#include "inspector/InspectorCard.h"
#include "inspector/InspectorCardHeader.h"
#include "inspector/InspectorMultilineEditor.h"
#include "inspector/InspectorPanel.h"
#include "inspector/KeyedLineEdit.h"
#include "inspector/PageGroup.h"
#include "shell/DocumentController.h"
#include "window/DocumentWindow.h"
#include "window/EditorContent.h"
#include "window/EditorToolbar.h"
#include "window/InspectorColumn.h"
#include "window/PageCanvasColumn.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace tovalen {
namespace {

// Counts the paints of the watched widgets and keeps what was drawn short.
class PaintWatch : public QObject
{
public:
    // The callback names what is short at the moment of a paint and gives an empty string when
    // nothing is; what it captures has to outlive the watch.
    explicit PaintWatch(std::function<QString()> shortened) : m_shortened(std::move(shortened)) {}

    int paints = 0;
    QStringList shortPaints;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // The filter sees the event before the widget does, so the measured sizes are those about
        // to be drawn. The same finding is kept once, however often it is painted.
        if (event->type() == QEvent::Paint) {
            ++paints;
            if (const QString found = m_shortened(); !found.isEmpty() && !shortPaints.contains(found))
                shortPaints.append(found);
        }
        return false;
    }

private:
    std::function<QString()> m_shortened;
};

struct WindowRun
{
    QSize size;
    // Whether the event loop turns between the steps, as it does between a user's
    // actions, or the steps follow each other straight, as in a script.
    bool eventLoopBetweenSteps;
};

void PrintTo(const WindowRun& run, std::ostream* out)
{
    *out << run.size.width() << "x" << run.size.height()
         << (run.eventLoopBetweenSteps ? ", the event loop turning between the steps"
                                       : ", the steps straight");
}

// A new document's window at the given size: its first page has no section yet, and
// the inspector shows the page's card.
class InspectorCardsStayWhole : public ::testing::TestWithParam<WindowRun>
{
protected:
    static void SetUpTestSuite() { test::startWebEngineOnce(); }

    void SetUp() override
    {
        warnings.emplace();
        controller =
            std::make_unique<DocumentController>(std::make_unique<test::FakeDialogs>(), test::idleTimers());
        controller->setEditorDialogs(std::make_unique<test::FakeEditorDialogs>());
        window = controller->newDocument();
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        // After the remembered frame has been put back on showing.
        window->resize(GetParam().size);
        ASSERT_TRUE(QTest::qWaitFor([this] { return window->size() == GetParam().size; }, 2000));
        activate();
        panel = qobject_cast<InspectorPanel*>(window->editorContent()->inspector()->inspector());
        ASSERT_NE(panel, nullptr);
        canvas = qobject_cast<PageCanvasColumn*>(window->editorContent()->canvas())->canvas();
        ASSERT_NE(canvas, nullptr);
        ASSERT_TRUE(waitForCardOnTop(panel->pageCard()));
    }
    void TearDown() override
    {
        // TearDown runs after a failed SetUp too, when there may be no window yet.
        if (window)
            window->close();
    }

    void activate()
    {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }

    EditorView& view() const { return window->editorView(); }

    // The page's fields, each with the height it has when the card is laid out in full:
    // each has a fixed height.
    QList<QWidget*> pageFields() const
    {
        const PageGroup& group = *panel->pageGroup();
        return {group.titleField(), group.browserTitleField(), group.descriptionField()};
    }
    static int fullHeight(const QWidget& field)
    {
        // With a fixed height, minimum and maximum are equal, so the clamp gives that height
        // whatever the hint says: a hint of 24 with both limits at 60 gives 60.
        return std::clamp(field.sizeHint().height(), field.minimumHeight(), field.maximumHeight());
    }
    // How much of `field`'s height the page's card shows: what holds it clips it.
    int shownHeight(QWidget& field) const
    {
        // Starts with the field's own rectangle and at each level moves it into the parent's
        // coordinates and cuts it to the parent. A field 60 px high at y 150 in a parent 180 px
        // high keeps 30. The walk ends at the page's card, so scrolling the inspector does not
        // count as shortening; a field outside that card would run past the top of the widget
        // tree.
        QRect shown = field.rect();
        for (QWidget* inner = &field; inner != panel->pageCard(); inner = inner->parentWidget())
            shown = shown.translated(inner->pos()) & inner->parentWidget()->rect();
        return shown.height();
    }
    // Names the page fields the card shows less of than their full height; empty when
    // all show whole.
    QString shortenedFields() const
    {
        QStringList found;
        for (QWidget* field : pageFields()) {
            if (const int shown = shownHeight(*field); shown < fullHeight(*field))
                found.append(QStringLiteral("%1 shows %2 px of %3 (the card %4 px of %5)")
                                 .arg(field->accessibleName())
                                 .arg(shown)
                                 .arg(fullHeight(*field))
                                 .arg(panel->pageCard()->height())
                                 .arg(panel->pageCard()->minimumSizeHint().height()));
        }
        return found.join(u", ");
    }

    InspectorCard* selectedCard() const
    {
        // Without a selected section the page's card counts; with one, the component's card goes
        // before the section's.
        if (!view().selectedSection())
            return panel->pageCard();
        return view().selectedComponent() ? panel->componentCard() : panel->sectionCard();
    }
    bool waitForCardOnTop(InspectorCard* card) const
    {
        return QTest::qWaitFor(
            [&] { return card->isVisible() && card->header()->mapTo(panel->viewport(), QPoint()).y() == 0; },
            3000);
    }

    void picture(const QString& step) const
    {
        if (const QString shots = qEnvironmentVariable("TOVALEN_SCREENSHOT_DIR"); !shots.isEmpty()) {
            window->grab().save(QStringLiteral("%1/inspector-%2-%3x%4%5.png")
                                    .arg(shots, step)
                                    .arg(GetParam().size.width())
                                    .arg(GetParam().size.height())
                                    .arg(GetParam().eventLoopBetweenSteps ? "" : "-straight"));
        }
    }

    // Declared before the controller, so it is destroyed after it.
    std::optional<test::QtWarningGuard> warnings;
    std::unique_ptr<DocumentController> controller;
    DocumentWindow* window = nullptr;
    InspectorPanel* panel = nullptr;
    CanvasView* canvas = nullptr;
};

TEST_P(InspectorCardsStayWhole, AddingATextAndPastingIntoItLeavesThePageFieldsWhole)
{
    PaintWatch watch([this] { return shortenedFields(); });
    panel->pageCard()->installEventFilter(&watch);
    for (QWidget* field : pageFields())
        field->installEventFilter(&watch);

    // Set by the add-text step and used by the click step.
    CanvasTextItem* text = nullptr;
    QString long20000;
    // Varied words rather than one repeated letter: w0, w7, w14 and so on, and after index 142
    // (w994) the remainder starts again at w4. The loop stops at 20000 characters or a few more.
    for (int index = 0; long20000.size() < 20000; ++index)
        long20000 += QStringLiteral("w%1 ").arg(7 * index % 997);
    const QList<std::pair<QString, std::function<void()>>> steps = {
        {QStringLiteral("add-section"),
         [&] {
             QPushButton* addSection = canvas->page()->emptyCard()->addSectionButton();
             ASSERT_NE(addSection, nullptr);
             addSection->click();
         }},
        {QStringLiteral("add-text"),
         [&] {
             for (QAction* action : window->findChild<EditorToolbar*>()->componentsMenu()->actions()) {
                 if (action->text() == u"Text")
                     action->trigger();
             }
             ASSERT_TRUE(view().selectedComponent());
             text = canvas->cellOf(view().selectedComponent()->id)->textItem();
         }},
        {QStringLiteral("click-into-the-text"),
         [&] {
             activate();
             // A point 4 units inside the text's corner, taken from the item to the scene and from
             // there to the viewport, where the mouse event is sent.
             QTest::mouseClick(canvas->viewport(), Qt::LeftButton, {},
                               canvas->mapFromScene(text->mapToScene(QPointF(4, 4))));
             ASSERT_TRUE(text->hasFocus());
         }},
        {QStringLiteral("paste"),
         [&] {
             QGuiApplication::clipboard()->setText(long20000);
             ASSERT_TRUE(QApplication::focusWidget());
             // Selecting all first makes the paste replace the text, as the comparison below
             // expects.
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
             ASSERT_EQ(view().selectedComponent()->content, long20000);
         }},
    };
    for (const auto& [name, step] : steps) {
        SCOPED_TRACE(name.toStdString());
        step();
        // An ASSERT inside a step returns from its lambda alone, so the test has to stop here
        // itself; later steps would use what this one did not make.
        if (HasFatalFailure())
            return;
        // What the window draws next: the canvas has the whole window painted as soon
        // as its scene has changed, before the layout requests of this step are handled.
        picture(name);
        // Measured before the wait below turns the event loop.
        EXPECT_EQ(shortenedFields().toStdString(), "");
        if (GetParam().eventLoopBetweenSteps) {
            EXPECT_TRUE(waitForCardOnTop(selectedCard()));
        }
    }
    // Without turns of the event loop no paint is waited for, so the count is checked in the other
    // runs alone.
    if (GetParam().eventLoopBetweenSteps) {
        EXPECT_GT(watch.paints, 0) << "the page's card was drawn";
    }
    EXPECT_EQ(watch.shortPaints.join(u"; ").toStdString(), "") << "what the window drew";
}

INSTANTIATE_TEST_SUITE_P(Windows, InspectorCardsStayWhole,
                         ::testing::Values(WindowRun{QSize(1280, 960), true},
                                           WindowRun{QSize(1080, 720), true},
                                           WindowRun{QSize(1080, 800), false}),
                         [](const ::testing::TestParamInfo<WindowRun>& info) {
                             // Test names take letters, digits and underscores, so the size is
                             // written as 1280x960, and the straight run becomes
                             // 1080x800StepsStraight.
                             return std::to_string(info.param.size.width()) + "x" +
                                    std::to_string(info.param.size.height()) +
                                    (info.param.eventLoopBetweenSteps ? "" : "StepsStraight");
                         });

} // namespace
} // namespace tovalen
