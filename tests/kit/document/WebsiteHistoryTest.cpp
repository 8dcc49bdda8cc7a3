/*
 * Drives WebsiteHistory through runs of record, undo and redo and checks which earlier values it
 * keeps. A change stores the value from before it, unless it merges into the running step by key
 * and time or by an open group. Undo and redo each take the current value and swap it for a stored
 * one, and a trim then keeps the stored values within a step limit and a byte budget. Clock and
 * size estimate are passed in, so times and byte counts can be worked out by hand.
 */
#include "document/WebsiteHistory.h"

#include <gtest/gtest.h>

using namespace tovalen;

namespace {

// Websites that differ by title; the test's size estimate is the title's length.
class Sites
{
public:
    // Copies of one base differ in nothing but the title, so two calls with the same step give
    // equal websites. The test for unchanged values relies on that.
    Website at(int step) const
    {
        Website site = base;
        site.title = QStringLiteral("Step %1").arg(step);
        return site;
    }

private:
    Website base;
};

// Stands in for the JSON size, so a value's estimate can be read off its title: "Step 1" gives 6.
std::optional<qint64> titleSize(const Website& site)
{
    return site.title.size();
}

// Every test passes its times explicitly unless it is about the clock.
double fixedClock()
{
    return 0;
}

WebsiteHistory titleSized()
{
    return WebsiteHistory(WebsiteHistory::defaultMaximumSteps, WebsiteHistory::defaultByteBudget, fixedClock,
                          titleSize);
}

QStringList titles(const QList<Website>& sites)
{
    QStringList result;
    for (const Website& site : sites)
        result.append(site.title);
    return result;
}

// Records changes from step 0 to step n, one per entry of `times`, all under `key`.
void recordSteps(WebsiteHistory& history, const Sites& sites, const QList<double>& times,
                 const std::optional<QString>& key)
{
    // Entry i is the time of the change from step i to step i + 1, so n times leave the current
    // value at step n.
    for (int i = 0; i < times.size(); ++i)
        history.record(sites.at(i), sites.at(i + 1), key, times[i]);
}

} // namespace

TEST(WebsiteHistory, GroupingByKeyAndTime)
{
    struct Case
    {
        const char* name;
        QList<double> times;
        std::optional<QString> key;
        qsizetype steps;
    };
    // Changes merge when they share a key and lie less than 1.0 s apart; a gap of exactly 1.0 s
    // starts a new step. The gap is counted from the latest change, not from the start of the run:
    // the five changes span 3.6 s and still make one step. Without a key nothing merges, however
    // close the times.
    const Case cases[] = {
        {"same key 0.5 s apart", {10.0, 10.5}, "canvas-1", 1},
        {"same key exactly 1.0 s apart", {10.0, 11.0}, "canvas-1", 2},
        {"five changes 0.9 s apart", {10.0, 10.9, 11.8, 12.7, 13.6}, "canvas-1", 1},
        {"no key 0.1 s apart", {10.0, 10.1, 10.2}, std::nullopt, 3},
        {"first keyed change", {10.0}, "canvas-1", 1},
    };
    const Sites sites;
    for (const Case& c : cases) {
        WebsiteHistory history = titleSized();
        recordSteps(history, sites, c.times, c.key);
        EXPECT_EQ(history.undoStates().size(), c.steps) << c.name;
        // Undo returns to the value from before the run.
        EXPECT_EQ(history.undoStates().first().title, "Step 0") << c.name;
        // Merged changes still move the edit time forward, which is what lets a long run go on.
        EXPECT_EQ(history.lastEditTime(), c.times.last()) << c.name;
        EXPECT_EQ(history.lastGroup(), c.key) << c.name;
    }
}

TEST(WebsiteHistory, DifferentKeysMakeDifferentSteps)
{
    const Sites sites;
    WebsiteHistory history = titleSized();
    history.record(sites.at(0), sites.at(1), QString("canvas-1"), 10.0);
    // Only 0.1 s after the first change, so it is the key alone that separates the two.
    history.record(sites.at(1), sites.at(2), QString("canvas-2"), 10.1);
    EXPECT_EQ(titles(history.undoStates()), QStringList({"Step 0", "Step 1"}));
}

TEST(WebsiteHistory, AnOpenGestureGroupMergesWhateverTheKeyAndTime)
{
    const Sites sites;
    WebsiteHistory history = titleSized();
    // While the group is open, a changed key, a missing key and gaps of 5 and 45 s all merge into
    // the step that holds "Step 0".
    history.beginGroup();
    history.record(sites.at(0), sites.at(1), QString("slider"), 10.0);
    history.record(sites.at(1), sites.at(2), std::nullopt, 15.0);
    history.record(sites.at(2), sites.at(3), QString("other"), 60.0);
    EXPECT_EQ(titles(history.undoStates()), QStringList({"Step 0"}));
    history.endGroup();
    EXPECT_FALSE(history.activeGroup());
    // Closing the group also forgets the last key. The next change comes 0.1 s later under the
    // same key "other" and would merge otherwise.
    EXPECT_FALSE(history.lastGroup());
    history.record(sites.at(3), sites.at(4), QString("other"), 60.1);
    EXPECT_EQ(titles(history.undoStates()), QStringList({"Step 0", "Step 3"}));
}

TEST(WebsiteHistory, UndoAndRedoExchangeTheCurrentValue)
{
    const Sites sites;
    WebsiteHistory history = titleSized();
    recordSteps(history, sites, {10.0, 20.0}, std::nullopt);
    // The history doesn't hold the current value, so the caller hands it in; it goes onto the redo
    // list in exchange for the returned one.
    EXPECT_EQ(history.undo(sites.at(2))->title, "Step 1");
    EXPECT_EQ(history.undo(sites.at(1))->title, "Step 0");
    EXPECT_FALSE(history.undo(sites.at(0)));
    // Both lists have their next value at the end: redo takes "Step 1" first, and "Step 2" stays
    // in front.
    EXPECT_EQ(titles(history.redoStates()), QStringList({"Step 2", "Step 1"}));
    EXPECT_EQ(history.redo(sites.at(0))->title, "Step 1");
    EXPECT_EQ(titles(history.undoStates()), QStringList({"Step 0"}));
    EXPECT_EQ(titles(history.redoStates()), QStringList({"Step 2"}));
}

TEST(WebsiteHistory, AfterAnUndoTheNextChangeIsANewStepAndEmptiesRedo)
{
    const Sites sites;
    WebsiteHistory history = titleSized();
    recordSteps(history, sites, {10.0, 20.0}, QString("canvas-1"));
    ASSERT_TRUE(history.undo(sites.at(2)));
    EXPECT_FALSE(history.lastGroup());
    // Same key and 0.1 s after the last recorded change, yet a new step: the undo cleared the
    // group. Merging here would lose "Step 1" as a value to return to.
    history.record(sites.at(1), sites.at(5), QString("canvas-1"), 20.1);
    EXPECT_EQ(titles(history.undoStates()), QStringList({"Step 0", "Step 1"}));
    EXPECT_FALSE(history.canRedo());
}

TEST(WebsiteHistory, AGestureOpenedAfterAnUndoStartsWithANewStep)
{
    const Sites sites;
    WebsiteHistory history = titleSized();
    recordSteps(history, sites, {10.0, 20.0}, std::nullopt);
    ASSERT_TRUE(history.undo(sites.at(2)));
    history.beginGroup();
    // The first change in the group has no step of its own to merge into after the undo, so it
    // stores "Step 1". The second merges into it.
    history.record(sites.at(1), sites.at(7), std::nullopt, 20.1);
    history.record(sites.at(7), sites.at(8), std::nullopt, 20.2);
    EXPECT_EQ(titles(history.undoStates()), QStringList({"Step 0", "Step 1"}));
    EXPECT_FALSE(history.canRedo());
}

TEST(WebsiteHistory, AnUnchangedValueRecordsNothing)
{
    const Sites sites;
    WebsiteHistory history = titleSized();
    history.record(sites.at(0), sites.at(1), QString("canvas-1"), 10.0);
    // An equal value returns early: neither the key "other" nor the time 50.0 replaces what the
    // last real change left.
    history.record(sites.at(1), sites.at(1), QString("other"), 50.0);
    EXPECT_EQ(history.undoStates().size(), 1);
    EXPECT_EQ(history.lastGroup(), "canvas-1");
    EXPECT_EQ(history.lastEditTime(), 10.0);
}

TEST(WebsiteHistory, UndoWithNothingToUndoForgetsTheGroup)
{
    const Sites sites;
    WebsiteHistory history = titleSized();
    history.beginGroup();
    // Even an undo that returns nothing closes the open group.
    EXPECT_FALSE(history.undo(sites.at(0)));
    EXPECT_FALSE(history.activeGroup());
    EXPECT_FALSE(history.redo(sites.at(0)));
    EXPECT_FALSE(history.lastGroup());
}

TEST(WebsiteHistory, TheHundredAndFirstStepDropsTheOldest)
{
    const Sites sites;
    WebsiteHistory history = titleSized();
    // Changes without a key never merge, so 101 of them make 101 steps, holding "Step 0" to "Step
    // 100". The limit of 100 then pushes out "Step 0".
    for (int i = 0; i < 101; ++i)
        history.record(sites.at(i), sites.at(i + 1), std::nullopt, i);
    const QList<Website> stored = history.undoStates();
    ASSERT_EQ(stored.size(), 100);
    EXPECT_EQ(stored.first().title, "Step 1");
    EXPECT_EQ(stored.last().title, "Step 100");
}

TEST(WebsiteHistory, LimitsBelowOneKeepNothing)
{
    const Sites sites;
    // Zero and negative limits both read back as 0. The change is still accepted, but its stored
    // value is trimmed at once.
    for (const qint64 limit : {qint64(0), qint64(-5)}) {
        WebsiteHistory history(limit, limit, fixedClock, titleSize);
        EXPECT_EQ(history.maximumSteps(), 0);
        EXPECT_EQ(history.byteBudget(), 0);
        history.record(sites.at(0), sites.at(1), std::nullopt, 1.0);
        EXPECT_FALSE(history.canUndo());
        EXPECT_EQ(history.retainedBytes(sites.at(1)), 0);
    }
}

TEST(WebsiteHistory, TheByteBudgetDropsTheOldestUndoValues)
{
    // "Step n" is 6 characters: each stored value is estimated at 1024 + 4 * 6 bytes.
    const qint64 perValue = 1024 + 4 * 6;
    const Sites sites;
    WebsiteHistory history(100, 3 * perValue, fixedClock, titleSize);
    recordSteps(history, sites, {1, 2, 3}, std::nullopt);
    EXPECT_EQ(history.retainedBytes(sites.at(3)), 3 * perValue);
    // The budget is 3 * 1048 = 3144 bytes and is exactly full, which is allowed. A fourth value
    // would make 4192, so "Step 0" goes.
    history.record(sites.at(3), sites.at(4), std::nullopt, 4);
    EXPECT_EQ(titles(history.undoStates()), QStringList({"Step 1", "Step 2", "Step 3"}));
    EXPECT_LE(history.retainedBytes(sites.at(4)), history.byteBudget());
}

TEST(WebsiteHistory, AfterUndoingEverythingTheBudgetDropsFromTheFrontOfRedo)
{
    const qint64 perValue = 1024 + 4 * 6;
    const Sites sites;
    WebsiteHistory history(100, 2 * perValue, fixedClock, titleSize);
    recordSteps(history, sites, {1, 2}, std::nullopt);
    ASSERT_TRUE(history.undo(sites.at(2)));
    ASSERT_TRUE(history.undo(sites.at(1)));
    // Two values of 1048 bytes just fit the budget of 2096, so moving both to redo drops nothing.
    EXPECT_EQ(titles(history.redoStates()), QStringList({"Step 2", "Step 1"}));

    // A longer title makes the redo values too large for the budget together.
    WebsiteHistory tight(100, 2 * perValue, fixedClock, titleSize);
    recordSteps(tight, sites, {1, 2}, std::nullopt);
    ASSERT_TRUE(tight.undo(sites.at(2)));
    Website longer = sites.at(1);
    longer.title = "Step 1 with a much longer title";
    // The longer title has 31 characters, so its value counts 1024 + 4 * 31 = 1148 bytes. With
    // "Step 2" at 1048 that makes 2196, over the budget of 2096. No undo values are left to drop,
    // so the trim takes the front of redo, the value furthest from the current one.
    ASSERT_TRUE(tight.undo(longer));
    EXPECT_EQ(titles(tight.redoStates()), QStringList({longer.title}));
}

TEST(WebsiteHistory, AValueThatCannotBeEncodedIsNeverKept)
{
    // It counts as four budgets, so the trim drops values from the oldest on until it is gone too.
    const Sites sites;
    const auto unencodable = [](const Website& site) -> std::optional<qint64> {
        if (site.title == "Step 2")
            return std::nullopt;
        return site.title.size();
    };
    WebsiteHistory history(100, 10000, fixedClock, unencodable);
    recordSteps(history, sites, {1, 2}, std::nullopt);
    // "Step 2" is still the current value here and not a stored one, so its missing size doesn't
    // count yet.
    EXPECT_EQ(history.retainedBytes(sites.at(2)), 2 * (1024 + 4 * 6));
    // This stores "Step 2". Dropping the two older values isn't enough to meet the budget, so all
    // three go, and the next change starts from an empty history.
    history.record(sites.at(2), sites.at(3), std::nullopt, 3);
    EXPECT_FALSE(history.canUndo());
    history.record(sites.at(3), sites.at(4), std::nullopt, 4);
    EXPECT_EQ(titles(history.undoStates()), QStringList({"Step 3"}));
}

TEST(WebsiteHistory, EachStoredValueIsMeasuredOnce)
{
    int measured = 0;
    const auto counting = [&measured](const Website& site) -> std::optional<qint64> {
        ++measured;
        return site.title.size();
    };
    const Sites sites;
    WebsiteHistory history(100, WebsiteHistory::defaultByteBudget, fixedClock, counting);
    for (int i = 0; i < 50; ++i)
        history.record(sites.at(i), sites.at(i + 1), std::nullopt, i);
    // One measurement per stored value. Measuring the whole list again on each change would take 1
    // + 2 + ... + 50 = 1275 calls.
    EXPECT_EQ(measured, 50);
}

TEST(WebsiteHistory, TheDefaultClockTimesAChange)
{
    double now = 100.0;
    const Sites sites;
    // The clock reads `now` by reference, so assigning to it moves the time for calls to record
    // that pass none.
    WebsiteHistory history(
        100, WebsiteHistory::defaultByteBudget, [&now] { return now; }, titleSize);
    history.record(sites.at(0), sites.at(1), QString("canvas-1"));
    now = 100.4;
    history.record(sites.at(1), sites.at(2), QString("canvas-1"));
    now = 101.4;
    history.record(sites.at(2), sites.at(3), QString("canvas-1"));
    // The second change comes 0.4 s after the first and merges. The third comes 1.0 s after the
    // second, which is no longer within the run, so it stores "Step 2".
    EXPECT_EQ(titles(history.undoStates()), QStringList({"Step 0", "Step 2"}));
    EXPECT_EQ(history.lastEditTime(), 101.4);
    EXPECT_GT(WebsiteHistory::uptimeSeconds(), 0);
}
