#include "../shell/ShellTestSupport.h"
#include "CanvasTestSupport.h"
#include "canvas/CanvasTextItem.h"
#include "canvas/CanvasView.h"
#include "canvas/ComponentCellItem.h"
#include "canvas/PageCanvasColumn.h"
#include "canvas/PageItem.h"
#include "canvas/SectionBandItem.h"
#include "editor/EditorContent.h"
#include "shell/DocumentController.h"
#include "shell/DocumentWindow.h"

#include <QApplication>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace tovalen {
namespace {

using namespace test;

// The first heading of the window's canvas.
CanvasTextItem* firstHeadingItem(CanvasView& canvas)
{
    for (const SectionBandItem* band : canvas.page()->bands()) {
        for (ComponentCellItem* cell : band->cells()) {
            if (cell->component().kind == ComponentKind::Heading)
                return cell->textItem();
        }
    }
    return nullptr;
}

// The sample site's window, opened from a package in `folder`, shown and active;
// none when it did not come up.
DocumentWindow* openSampleWindow(DocumentController& controller, const QTemporaryDir& folder)
{
    const QString path = folder.filePath(QStringLiteral("Site.tovalen"));
    writePackage(SampleEditorSite().site, path);
    DocumentWindow* window = controller.openDocument(path);
    if (!window || !QTest::qWaitForWindowExposed(window))
        return nullptr;
    window->activateWindow();
    return QTest::qWaitForWindowActive(window) ? window : nullptr;
}

const Component* storedComponent(const Website& site, const QUuid& id)
{
    for (const Page& page : site.pages)
        for (const Section& section : page.sections)
            for (const Component& component : section.components)
                if (component.id == id)
                    return &component;
    return nullptr;
}

// The sample site's window, opened from a package, shown and active.
class CanvasTextInWindow : public ::testing::Test
{
protected:
    // Before any test's warning guard: the web engine's start-up notes are no fault.
    static void SetUpTestSuite() { startWebEngineOnce(); }
    void SetUp() override { window = openSampleWindow(controller, folder); }

    QtWarningGuard warnings;
    QTemporaryDir folder;
    DocumentController controller{std::make_unique<FakeDialogs>(), idleTimers()};
    DocumentWindow* window = nullptr;
};

// Keys reach the canvas text through the window: its undo and its Format menu.
TEST_F(CanvasTextInWindow, FormatKeysAndUndoActOnTheFocusedText)
{
    ASSERT_NE(window, nullptr);
    auto* column = qobject_cast<PageCanvasColumn*>(window->editorContent()->canvas());
    ASSERT_NE(column, nullptr);
    CanvasView& canvas = *column->canvas();
    CanvasTextItem* heading = firstHeadingItem(canvas);
    ASSERT_NE(heading, nullptr);
    const QUuid id = heading->componentID();
    const QString before = storedComponent(window->siteDocument().site(), id)->content;
    ASSERT_FALSE(before.isEmpty());

    QTest::mouseClick(canvas.viewport(), Qt::LeftButton, {},
                      canvas.mapFromScene(heading->mapToScene(heading->boundingRect().center())));
    ASSERT_TRUE(heading->hasFocus());
    EXPECT_EQ(column->textFormattingTarget(), heading);
    QTextCursor end(heading->document());
    end.movePosition(QTextCursor::End);
    heading->setTextCursor(end);
    QTest::keyClicks(canvas.viewport(), QStringLiteral("zz"));
    EXPECT_EQ(storedComponent(window->siteDocument().site(), id)->content, before + QStringLiteral("zz"));

    // Select the two typed letters; Ctrl+B makes them not bold in a heading.
    QTest::keyClick(canvas.viewport(), Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClick(canvas.viewport(), Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClick(canvas.viewport(), Qt::Key_B, Qt::ControlModifier);
    TextStyle notBold;
    notBold.bold = false;
    const qint64 length = before.size();
    EXPECT_EQ(storedComponent(window->siteDocument().site(), id)->textRuns, (TextRuns{{length, 2, notBold}}));

    // Ctrl+Z takes back the formatting, then the typing; the item stays and keeps the focus.
    QTest::keyClick(canvas.viewport(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(storedComponent(window->siteDocument().site(), id)->textRuns, std::nullopt);
    QTest::keyClick(canvas.viewport(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(storedComponent(window->siteDocument().site(), id)->content, before);
    EXPECT_EQ(heading->toPlainText(), before);
    EXPECT_EQ(firstHeadingItem(canvas), heading);
    EXPECT_TRUE(heading->hasFocus());
    window->close();
}

// Tab and Shift+Tab pass the keyboard on from a canvas text to the window's other
// controls: the text keeps what it had and the canvas keeps no hold on the keyboard.
TEST_F(CanvasTextInWindow, TabAndShiftTabLeaveTheTextWithoutTypingIntoIt)
{
    ASSERT_NE(window, nullptr);
    CanvasView& canvas = *qobject_cast<PageCanvasColumn*>(window->editorContent()->canvas())->canvas();
    CanvasTextItem* heading = firstHeadingItem(canvas);
    ASSERT_NE(heading, nullptr);
    const QString before = storedComponent(window->siteDocument().site(), heading->componentID())->content;
    for (const Qt::KeyboardModifiers direction : {Qt::NoModifier, Qt::ShiftModifier}) {
        QTest::mouseClick(canvas.viewport(), Qt::LeftButton, {},
                          canvas.mapFromScene(heading->mapToScene(heading->boundingRect().center())));
        ASSERT_TRUE(heading->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, direction);
        EXPECT_EQ(storedComponent(window->siteDocument().site(), heading->componentID())->content, before);
        EXPECT_FALSE(heading->hasFocus());
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_NE(QApplication::focusWidget(), &canvas) << "the keyboard went on to another control";
    }
    window->close();
}

} // namespace
} // namespace tovalen
