/*
 * Drives the header and footer blocks of the shared text group through a live inspector panel and
 * checks what reaches the stored site. Input arrives as focus, key presses and clicks, or as an
 * emitted signal; the site is then read back, and the widgets are read again to see that they
 * follow it. Each case calls open() before it fetches a widget, because open() replaces the
 * harness and with it the panel. Undo steps are compared with a count taken beforehand.
 */
#include "inspector/SharedTextGroup.h"
#include "SiteGroupTestSupport.h"
#include "inspector/ColorWell.h"
#include "inspector/InspectorMultilineEditor.h"
#include "inspector/InspectorPicker.h"

#include <QCheckBox>
#include <QTest>

namespace tovalen::test {
namespace {

class SharedTextGroupTest : public SiteGroupTest
{
protected:
    SharedTextGroup& group() const { return *panel().sharedTextGroup(); }

    // Types one character at a time and moves the harness's time on by 0.1 after each, so that the
    // edits have different times yet stay close enough to merge into one undo step. "Welcome"
    // takes seven key clicks and 0.7 of time.
    void typeSlowlyEnoughToMerge(QWidget* editor, const QString& text)
    {
        for (const QChar character : text) {
            QTest::keyClicks(editor, QString(character));
            harness->now += 0.1;
        }
    }
};

TEST_F(SharedTextGroupTest, ABurstOfTypingIsOneStepPerEditor)
{
    open(Website());
    InspectorMultilineEditor* header = group().header().text;
    header->setFocus();
    ASSERT_TRUE(header->hasFocus());
    EXPECT_EQ(harness->state().editingField(), "shared-header");
    const qsizetype steps = harness->undoSteps();
    typeSlowlyEnoughToMerge(header, QStringLiteral("Welcome"));
    EXPECT_EQ(site().shared().headerText, "Welcome");
    EXPECT_EQ(harness->undoSteps(), steps + 1);
    EXPECT_TRUE(header->hasFocus()) << "the refresh after each write keeps the editor";

    InspectorMultilineEditor* footer = group().footer().text;
    footer->setFocus();
    EXPECT_EQ(harness->state().editingField(), "shared-footer");
    typeSlowlyEnoughToMerge(footer, QStringLiteral("Bye"));
    EXPECT_EQ(site().shared().footerText, "Bye");
    // The footer adds exactly one step of its own: moving to another editor starts a new step,
    // although no more time passed than between two characters.
    EXPECT_EQ(harness->undoSteps(), steps + 2);
}

TEST_F(SharedTextGroupTest, HidingATextKeepsItAndItsEditorStaysEditable)
{
    Website stored;
    SharedSiteContent shared = stored.shared();
    shared.headerText = QStringLiteral("Line one\nLine two");
    stored.setShared(shared);
    open(stored);
    const SharedTextGroup::Block& header = group().header();
    header.shown->click();
    EXPECT_FALSE(site().shared().headerEnabled);
    EXPECT_EQ(site().shared().headerText, "Line one\nLine two");
    EXPECT_TRUE(header.text->isEnabled());
    EXPECT_TRUE(header.text->textInteractionFlags() & Qt::TextEditable);
    header.shown->click();
    EXPECT_TRUE(site().shared().headerEnabled);
    EXPECT_EQ(header.text->toPlainText(), "Line one\nLine two");
}

TEST_F(SharedTextGroupTest, ABareSiteShowsBothOnAndTheFirstCharacterStoresAWholeRecord)
{
    open(bareSite());
    EXPECT_TRUE(group().header().shown->isChecked());
    EXPECT_TRUE(group().footer().shown->isChecked());
    EXPECT_EQ(group().header().text->toPlainText(), "");
    group().header().text->setFocus();
    QTest::keyClicks(group().header().text, QStringLiteral("H"));
    ASSERT_TRUE(site().sharedContent.has_value());
    SharedSiteContent expected;
    expected.headerText = QStringLiteral("H");
    // Comparing the whole record shows that the fields nobody touched hold their defaults.
    EXPECT_EQ(*site().sharedContent, expected);
}

TEST_F(SharedTextGroupTest, EachBlockEditsItsOwnLook)
{
    open(bareSite());
    // Emitting the signal by hand does not move the combo's own index, so the "Right" read further
    // down has to come from the refresh after the write.
    group().footer().alignment->activated(2);
    ASSERT_TRUE(site().sharedContent);
    EXPECT_FALSE(site().sharedContent->headerStyle.has_value());
    ASSERT_TRUE(site().sharedContent->footerStyle.has_value());
    SharedTextStyle expected;
    expected.alignment = QStringLiteral("right");
    EXPECT_EQ(*site().sharedContent->footerStyle, expected);
    EXPECT_EQ(group().footer().alignment->currentText(), "Right");
    EXPECT_EQ(group().header().alignment->currentText(), "Left");

    const struct
    {
        ColorWell* well;
        EditorColorTarget target;
    } wells[] = {{group().header().textColor, EditorColorTarget::HeaderText},
                 {group().header().background, EditorColorTarget::HeaderBackground},
                 {group().footer().textColor, EditorColorTarget::FooterText},
                 {group().footer().background, EditorColorTarget::FooterBackground}};
    for (const auto& entry : wells) {
        entry.well->click();
        EXPECT_EQ(harness->state().colorTarget(), entry.target);
    }

    Website stored = site();
    SharedSiteContent shared = stored.shared();
    SharedTextStyle header;
    // "middle" matches none of the picker's entries, which gives index -1 instead of a wrong
    // choice, while the background from the same style still shows.
    header.alignment = QStringLiteral("middle");
    header.background = QStringLiteral("#FEF3C7");
    shared.setHeaderAppearance(header);
    stored.setShared(shared);
    harness->view->write(stored);
    EXPECT_EQ(group().header().alignment->currentIndex(), -1);
    EXPECT_EQ(group().header().background->color(), "#FEF3C7");
}

} // namespace
} // namespace tovalen::test
