/*
 * Checks that a CanvasBinding reads one component of the website, writes changes back to it, and
 * keys those writes so that they can be grouped into undo steps. A test builds the binding from
 * the harness's view, a section identifier and a component identifier, then compares the website,
 * the undo steps or the log of calls. takeCalls() hands over the log and empties it, so a test
 * takes it before the step it measures. The tests move the harness's clock themselves.
 */
#include "canvas/CanvasBinding.h"
#include "EditorTestSupport.h"
#include "common/UuidText.h"

#include <gtest/gtest.h>

namespace tovalen {
namespace {

using test::EditorHarness;
using test::SampleEditorSite;

class CanvasBindingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        harness.state().setPageID(sample.home);
        harness.takeCalls();
    }

    // Types `text` into the binding's component, one character at a time, `gap` seconds apart.
    void type(const CanvasBinding& binding, const QString& text, double gap)
    {
        // The component is read anew for each character, because the next one has to be added to
        // what the last write stored. The clock moves after the write, so the gap also separates
        // the last character from whatever is typed next.
        for (const QChar character : text) {
            Component component = binding.read();
            component.content += character;
            binding.write(component);
            harness.now += gap;
        }
    }

    // Declared before the harness because members are built in this order and the harness is made
    // from sample.site.
    SampleEditorSite sample;
    EditorHarness harness{sample.site};
};

TEST_F(CanvasBindingTest, QuickTypingInOneComponentIsOneUndoStep)
{
    const CanvasBinding heading(*harness.view, sample.homeFirstSection, sample.heading);
    const CanvasBinding text(*harness.view, sample.homeFirstSection, sample.text);
    // Writes at 0, 0.4 and 0.8 seconds share the heading's key and become one step. The "d" at 1.2
    // seconds follows just as closely, but its different key opens a second step.
    type(heading, QStringLiteral("abc"), 0.4);
    EXPECT_EQ(heading.read().content, QStringLiteral("Welcomeabc"));
    EXPECT_EQ(harness.undoSteps(), 1);
    type(text, QStringLiteral("d"), 0.4);
    EXPECT_EQ(harness.undoSteps(), 2);
    // The same component again, but after a pause: a step of its own.
    harness.now += 2;
    type(heading, QStringLiteral("e"), 0.4);
    EXPECT_EQ(harness.undoSteps(), 3);
}

TEST_F(CanvasBindingTest, EveryWriteSetsItsKeyAndClearsItAfterwards)
{
    const CanvasBinding heading(*harness.view, sample.homeFirstSection, sample.heading);
    // Two letters give two full rounds of key, write and key:none, so no key stays set between
    // writes.
    type(heading, QStringLiteral("ab"), 0.1);
    const QString key = QStringLiteral("key:canvas-") + uuidText(sample.heading);
    EXPECT_EQ(harness.takeCalls(), (QStringList{key, QStringLiteral("write"), QStringLiteral("key:none"), key,
                                                QStringLiteral("write"), QStringLiteral("key:none")}));
    EXPECT_TRUE(key.endsWith(uuidText(sample.heading).toUpper()));
}

TEST_F(CanvasBindingTest, TableWritesAreKeyedByTheSelectedCell)
{
    harness.state().setPageID(sample.about);
    const CanvasBinding table(*harness.view, sample.aboutSection, sample.table);
    const QString base = QStringLiteral("canvas-") + uuidText(sample.table);
    // Row 1 and column 2 add "-1-2" to the component's key, and column 3 gives "-1-3", so two
    // cells of one table have different keys.
    harness.state().setTableRow(1);
    harness.state().setTableColumn(2);
    EXPECT_EQ(table.undoKey(table.read()), base + QStringLiteral("-1-2"));
    harness.state().setTableColumn(3);
    EXPECT_EQ(table.undoKey(table.read()), base + QStringLiteral("-1-3"));
    // Only the written value's kind counts.
    EXPECT_EQ(table.undoKey(Component(ComponentKind::Text)), base);
}

TEST_F(CanvasBindingTest, WriteToAComponentOfAnotherPageIsDropped)
{
    const CanvasBinding table(*harness.view, sample.aboutSection, sample.table);
    // Home is the selected page, yet the table on About is still found: reading is not tied to the
    // selected page, whereas writing is.
    Component changed = table.read();
    EXPECT_EQ(changed.kind, ComponentKind::Table);
    changed.content = QStringLiteral("changed");
    const Website before = harness.site();
    table.write(changed);
    EXPECT_EQ(harness.site(), before);
    EXPECT_TRUE(harness.takeCalls().isEmpty());

    harness.state().setPageID(std::nullopt);
    harness.takeCalls();
    const CanvasBinding heading(*harness.view, sample.homeFirstSection, sample.heading);
    heading.write(heading.read());
    EXPECT_TRUE(harness.takeCalls().isEmpty());
}

TEST_F(CanvasBindingTest, DeletedComponentReadsAsFreshTextAndWritesNothing)
{
    Website site = harness.site();
    site.pages[0].sections[0].components.removeFirst();
    harness.view->write(site);
    harness.takeCalls();
    const CanvasBinding heading(*harness.view, sample.homeFirstSection, sample.heading);
    const Component fresh = heading.read();
    EXPECT_EQ(fresh.kind, ComponentKind::Text);
    EXPECT_NE(fresh.id, sample.heading);
    const Website before = harness.site();
    heading.write(fresh);
    EXPECT_EQ(harness.site(), before);
    EXPECT_TRUE(harness.takeCalls().isEmpty());
}

TEST_F(CanvasBindingTest, RepeatedIdentifiersReadAndWriteTheFirstMatch)
{
    // A crafted file: the first section twice on the page, the heading twice in it.
    Website site = harness.site();
    // The twin goes in before the section is copied, so sections 0 and 2 both hold the heading at
    // 0 and its twin at 2. The reference is not used after the section is appended, which may move
    // the list's elements.
    Section& first = site.pages[0].sections[0];
    Component twin = first.components[0];
    twin.content = QStringLiteral("Twin");
    first.components.append(twin);
    site.pages[0].sections.append(first);
    harness.view->write(site);

    const CanvasBinding heading(*harness.view, sample.homeFirstSection, sample.heading);
    Component changed = heading.read();
    EXPECT_EQ(changed.content, QStringLiteral("Welcome"));
    changed.content = QStringLiteral("Hello");
    heading.write(changed);
    const Page& page = harness.site().pages[0];
    EXPECT_EQ(page.sections[0].components[0].content, QStringLiteral("Hello"));
    EXPECT_EQ(page.sections[0].components[2].content, QStringLiteral("Twin"));
    EXPECT_EQ(page.sections[2].components[0].content, QStringLiteral("Welcome"));
}

} // namespace
} // namespace tovalen
