/*
 * Tests SiteDocument without any window: editing with undo and redo, dropping unused images,
 * grouping of edits, and reading and saving packages. An edit passes through the history and emits
 * siteChanged, while snapshot() and fileWrapper() together prepare a save. Preparing changes a
 * tree in memory and does not write to disk, so the tests look at the returned tree, the
 * reconciler's baseline and the recorded events. The reconcilers made here differ only in whether
 * their history records.
 */
#include "ShellTestSupport.h"

#include "document/DocumentError.h"
#include "document/SiteDocument.h"
#include "document/WebsiteArchive.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace tovalen;
using namespace tovalen::test;

namespace {

// The history asks the given function whether to record, so a constant answer takes the place of
// the stored setting and the tests do not depend on it.
std::unique_ptr<DocumentSaveReconciler> recordingReconciler(bool recording)
{
    return std::make_unique<DocumentSaveReconciler>(
        std::make_shared<SaveDiagnosticHistory>([recording] { return recording; }), idleTimers());
}

QStringList eventNames(const SiteDocument& document)
{
    QStringList names;
    for (const SaveDiagnosticHistory::Event& event : document.saveDiagnostics().entries())
        names.append(event.value(QStringLiteral("event")));
    return names;
}

} // namespace

// No reconciler is passed, so a document can be made and edited without one being supplied.
TEST(SiteDocument, NewDocumentHoldsOnePageHomeAndNothingToUndo)
{
    const SiteDocument document;
    ASSERT_EQ(document.site().pages.size(), 1);
    EXPECT_EQ(document.site().pages.first().title, "Home");
    EXPECT_FALSE(document.history().canUndo());
    EXPECT_FALSE(document.history().canRedo());
    EXPECT_EQ(document.editingKey(), std::nullopt);
}

TEST(SiteDocument, EditRecordsAndUndoRedoPutValuesBack)
{
    SiteDocument document;
    QSignalSpy changed(&document, &SiteDocument::siteChanged);
    const Website original = document.site();

    // Neither this undo nor the equal edit after it may emit siteChanged, as the count is still 0
    // after both.
    document.undo();
    EXPECT_EQ(document.site(), original) << "undo with an empty history changes nothing";
    document.edit(original);
    EXPECT_EQ(changed.count(), 0) << "an equal website is no change";
    EXPECT_FALSE(document.history().canUndo());

    document.edit(withTitle(original, "Changed"));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(document.site().title, "Changed");
    EXPECT_TRUE(document.history().canUndo());

    document.undo();
    EXPECT_EQ(document.site(), original);
    EXPECT_TRUE(document.history().canRedo());
    document.redo();
    EXPECT_EQ(document.site().title, "Changed");
    // One signal each for the edit, the undo and the redo.
    EXPECT_EQ(changed.count(), 3);
}

TEST(SiteDocument, EditDropsImagesNothingUsesAndUndoBringsThemBack)
{
    SiteDocument document;
    const Website withLibraryImage = sampleSite();
    document.edit(withLibraryImage);
    ASSERT_EQ(document.site().assets.size(), 1);

    // Out of the library and used by nothing: the same edit drops the image.
    Website unkept = document.site();
    // The ID leaves the library but the image stays in assets, so it is the edit that has to
    // notice that nothing uses it any more.
    unkept.libraryAssetIDs.clear();
    unkept.title = "Without image";
    document.edit(unkept);
    EXPECT_TRUE(document.site().assets.isEmpty());

    // A website that differs only by an unused image is no change at all.
    const qsizetype steps = document.history().undoStates().size();
    // The stray image is in assets but in neither the library nor a page. It is dropped before the
    // websites are compared, so they are equal and no undo step is added.
    Website onlyUnused = document.site();
    const MediaAsset stray(pngBytes(Qt::blue), QStringLiteral("png"));
    onlyUnused.assets.insert(stray.id(), stray);
    document.edit(onlyUnused);
    EXPECT_EQ(document.history().undoStates().size(), steps);
    EXPECT_TRUE(document.site().assets.isEmpty());

    // Undoing the edit that dropped the image must restore its data along with the library entry,
    // so the undo state has to hold the website as it was before the drop.
    document.undo();
    EXPECT_EQ(document.site().assets.size(), 1);
}

TEST(SiteDocument, SnapshotClosesTheGestureGroup)
{
    // Without a save the two edits after historyBegin() share one undo step. A snapshot between
    // them closes the group, which gives two steps, so an undo can return to exactly what was
    // saved.
    for (const bool saveInBetween : {false, true}) {
        SiteDocument document;
        document.historyBegin();
        document.edit(withTitle(document.site(), "One"));
        if (saveInBetween)
            document.snapshot();
        document.edit(withTitle(document.site(), "Two"));
        EXPECT_EQ(document.history().undoStates().size(), saveInBetween ? 2 : 1) << saveInBetween;
    }
}

TEST(SiteDocument, KeyedEditsMergeUnderTheEditingKey)
{
    SiteDocument document;
    document.setEditingKey(QStringLiteral("canvas-1"));
    document.edit(withTitle(document.site(), "A"));
    document.edit(withTitle(document.site(), "AB"));
    // "A" and "AB" were typed under the same key and make one step. Without a key "ABC" stands
    // alone, which gives two steps for three edits.
    document.setEditingKey(std::nullopt);
    document.edit(withTitle(document.site(), "ABC"));
    EXPECT_EQ(document.history().undoStates().size(), 2);
}

TEST(SiteDocument, ReadAndSaveRecordDiagnosticsOnlyWhileRecording)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("Site.tovalen");
    writePackage(sampleSite(), path);

    for (const bool recording : {true, false}) {
        // Read anew in each round because fileWrapper() changes the tree itself. The package on
        // disk is never written here, so the title is "Sample" again in the second round.
        const FileNodePtr tree = WebsiteArchive::readTree(path);
        const std::unique_ptr<SiteDocument> document =
            SiteDocument::read(*tree, recordingReconciler(recording));
        EXPECT_EQ(document->site().title, "Sample");
        EXPECT_EQ(document->site().pages.size(), 2);

        document->edit(withTitle(document->site(), "Saved"));
        const FileNodePtr saved = document->fileWrapper(document->snapshot(), tree);
        // The pointers are compared, not the contents: the same node must come back.
        EXPECT_EQ(saved, tree) << "an existing package is changed in place";
        EXPECT_EQ(WebsiteArchive::read(*saved).title, "Saved");
        // The prepared fingerprint is kept in both rounds, as the reconciler needs it whether or
        // not events are recorded.
        EXPECT_EQ(document->saveReconciler().baseline().prepared(),
                  DocumentContentFingerprint::ofTree(*saved));

        const QStringList expected = recording
                                         ? QStringList{"Opened document", "Framework wrapper before save",
                                                       "Prepared save (not confirmation of disk write)"}
                                         : QStringList{};
        EXPECT_EQ(eventNames(*document), expected);
    }
}

TEST(SiteDocument, NeverSavedDocumentPreparesANewPackage)
{
    SiteDocument document(recordingReconciler(true));
    // With no existing tree a new package is made under a default name. There is no earlier
    // wrapper to describe, so only the prepared event is recorded.
    const FileNodePtr package = document.fileWrapper(document.snapshot(), nullptr);
    EXPECT_EQ(package->preferredName(), "Website.tovalen");
    EXPECT_EQ(eventNames(document), QStringList{"Prepared save (not confirmation of disk write)"});
}

TEST(SiteDocument, FailedReadMakesNoDocument)
{
    QTemporaryDir folder;
    // Reading the tree of an empty folder succeeds and stays outside the try block, so the error
    // caught below can only come from SiteDocument::read.
    const FileNodePtr emptyFolder = WebsiteArchive::readTree(folder.path());
    try {
        SiteDocument::read(*emptyFolder, recordingReconciler(true));
        FAIL() << "an empty folder is not a document";
    } catch (const DocumentError& error) {
        EXPECT_EQ(error.code(), DocumentError::NotAProjectFolder);
    }
}

TEST(SiteDocument, AReadDocumentsPageSurveyWaitsToBeStartedOnce)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("Site.tovalen");
    writePackage(sampleSite(), path);
    // Started by its window, or let go by the first edit, which measures the pages itself.
    for (const bool startedFirst : {true, false}) {
        const FileNodePtr tree = WebsiteArchive::readTree(path);
        const std::unique_ptr<SiteDocument> document = SiteDocument::read(*tree);
        EXPECT_TRUE(document->hasPageSizeSurveyToStart()) << startedFirst;
        if (startedFirst)
            document->startPageSizeSurvey();
        document->edit(withTitle(document->site(), "Edited"));
        EXPECT_FALSE(document->hasPageSizeSurveyToStart()) << startedFirst;
        // A second start, or one after an edit, has no effect. The history still holds just the
        // edit, so a survey never becomes an undo step.
        document->startPageSizeSurvey();
        EXPECT_EQ(document->history().undoStates().size(), 1);
    }
    EXPECT_FALSE(SiteDocument().hasPageSizeSurveyToStart()) << "a new document has no pages to survey";
}
