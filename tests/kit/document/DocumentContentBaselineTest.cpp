/*
 * Checks how a document decides that contents found on disk are its own. A baseline starts from
 * confirmed contents, is attached with a framework date, and is given prepared contents before a
 * save. canAccept() compares the disk and its date with both; when it accepts the prepared
 * contents, it also confirms them and takes over the new date, so asking can change the baseline.
 */
#include "document/DocumentContentBaseline.h"

#include <gtest/gtest.h>

using namespace tovalen;

namespace {

// The three fingerprints differ only in the entry of /website.json, so each comparison turns on
// that one value.
const DocumentContentFingerprint opened({{"", "directory"}, {"/website.json", "aaaa"}});
const DocumentContentFingerprint saved({{"", "directory"}, {"/website.json", "bbbb"}});
const DocumentContentFingerprint foreign({{"", "directory"}, {"/website.json", "cccc"}});
const QDateTime openDate = QDateTime::fromSecsSinceEpoch(1000, Qt::UTC);
const QDateTime saveDate = QDateTime::fromSecsSinceEpoch(2000, Qt::UTC);

// Opened, attached at `openDate`, with `saved` prepared.
DocumentContentBaseline preparedBaseline()
{
    // prepare() only sets the saved contents aside: confirmed() goes on giving `opened` until a
    // check accepts the save.
    DocumentContentBaseline baseline(opened);
    baseline.attach(openDate);
    baseline.prepare(saved);
    return baseline;
}

} // namespace

TEST(DocumentContentBaseline, Decisions)
{
    struct Case
    {
        const char* name;
        DocumentContentFingerprint disk;
        std::optional<QDateTime> frameworkDate;
        bool clean;
        // True refuses even `opened` at `openDate`, which passes otherwise with or without unsaved
        // changes.
        bool conflicts;
        bool accepted;
        // The baseline's confirmed contents and date afterwards.
        DocumentContentFingerprint confirmed;
        std::optional<QDateTime> date;
    };
    // With the date moved from 1000 to 2000 seconds, `saved` is accepted for a clean document and
    // becomes the confirmed contents. At 1000 seconds the same contents are refused. Every refused
    // row ends with `opened` and `openDate`, since a refusal must leave the baseline untouched.
    const Case cases[] = {
        {"same date, confirmed contents, unsaved changes", opened, openDate, false, false, true, opened,
         openDate},
        {"same date, confirmed contents, clean", opened, openDate, true, false, true, opened, openDate},
        {"same date, prepared contents", saved, openDate, true, false, false, opened, openDate},
        {"moved date, prepared contents, clean", saved, saveDate, true, false, true, saved, saveDate},
        {"moved date, prepared contents, unsaved changes", saved, saveDate, false, false, false, opened,
         openDate},
        {"moved date, foreign contents", foreign, saveDate, true, false, false, opened, openDate},
        {"moved date, confirmed contents", opened, saveDate, true, false, false, opened, openDate},
        {"no framework date", saved, std::nullopt, true, false, false, opened, openDate},
        {"conflicts", opened, openDate, true, true, false, opened, openDate},
        {"conflicts after a save", saved, saveDate, true, true, false, opened, openDate},
    };
    for (const Case& c : cases) {
        // An accepted case changes its baseline, so each case needs a new one.
        DocumentContentBaseline baseline = preparedBaseline();
        EXPECT_EQ(baseline.canAccept(c.disk, c.frameworkDate, c.clean, c.conflicts), c.accepted) << c.name;
        EXPECT_EQ(baseline.confirmed(), c.confirmed) << c.name;
        EXPECT_EQ(baseline.frameworkDate(), c.date) << c.name;
    }
}

TEST(DocumentContentBaseline, AnAcceptedSaveBecomesTheConfirmedContents)
{
    DocumentContentBaseline baseline = preparedBaseline();
    ASSERT_TRUE(baseline.canAccept(saved, saveDate, true, false));
    EXPECT_FALSE(baseline.prepared());
    // The same check again passes through the unchanged date and changes nothing.
    EXPECT_TRUE(baseline.canAccept(saved, saveDate, true, false));
    EXPECT_EQ(baseline.confirmed(), saved);
    EXPECT_EQ(baseline.frameworkDate(), saveDate);
    // The old contents are no longer the document's own.
    EXPECT_FALSE(baseline.canAccept(opened, saveDate, true, false));
}

TEST(DocumentContentBaseline, OnlyTheFirstAttachmentTakesTheDate)
{
    DocumentContentBaseline baseline;
    EXPECT_FALSE(baseline.isAttached());
    // Attaching without a date still counts as the attachment, so the date offered next is
    // ignored.
    baseline.attach(std::nullopt);
    baseline.attach(openDate);
    EXPECT_TRUE(baseline.isAttached());
    EXPECT_FALSE(baseline.frameworkDate());
    baseline.accepted(saveDate);
    EXPECT_EQ(baseline.frameworkDate(), saveDate);
}

TEST(DocumentContentBaseline, ANewDocumentConfirmsNothingUntilASaveIsSeen)
{
    DocumentContentBaseline baseline;
    baseline.attach(std::nullopt);
    // The dates agree here, both being unset, but there are no confirmed contents to match.
    EXPECT_FALSE(baseline.canAccept(saved, std::nullopt, true, false));
    baseline.prepare(saved);
    EXPECT_TRUE(baseline.canAccept(saved, saveDate, true, false));
    EXPECT_EQ(baseline.confirmed(), saved);
}
