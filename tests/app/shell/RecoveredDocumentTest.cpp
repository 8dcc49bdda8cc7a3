// A save stopped dead once it had taken the old document from its name; the user then
// put a copy of a backup under that name. Opening the name opens the backup, keeps the
// document the save took away under a name the user sees, and says so once.
#include "ShellTestSupport.h"
#include "StoppedSave.h"
#include "WindowSaving.h"

#include "document/WebsiteArchive.h"
#include "shell/DocumentController.h"
#include "window/DocumentWindow.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tovalen;
using namespace tovalen::test;

namespace {

// The folder after a save stopped dead once it had taken the document "Today" from
// its name "Site.json", and the user put a copy of the backup "Yesterday" there.
void layOutAfterAStoppedSave(const QString& folder, bool exchangesNames)
{
    const QString document = folder + "/Site.json";
    writeFile(document, titled("Today").encode());
    ASSERT_TRUE(stopASaveOnceTheOldDocumentLeftItsName(titled("Tomorrow"), document, exchangesNames));
    QDir(document).removeRecursively();
    writeFile(document, titled("Yesterday").encode());
}

} // namespace

// A save of another document into that folder keeps "Today" the same way, and says so.
TEST(RecoveredDocument, ASaveIntoTheFolderKeepsTheDocumentASaveTookAwayAndSaysSo)
{
    for (const bool exchangesNames : {true, false}) {
        SCOPED_TRACE(exchangesNames ? "exchanging two names" : "unable to exchange names");
        QTemporaryDir folder;
        layOutAfterAStoppedSave(folder.path(), exchangesNames);
        auto dialogs = std::make_unique<FakeDialogs>();
        FakeDialogs& told = *dialogs;
        told.saveChoice = folder.filePath("Other.tovalen");
        DocumentController controller(std::move(dialogs), idleTimers());
        DocumentWindow* window = controller.newDocument();
        ASSERT_NE(window, nullptr);

        ASSERT_EQ(saveAndWait(*window, &DocumentWindow::saveAs), true);
        ASSERT_EQ(told.failures.size(), 1);
        EXPECT_EQ(
            told.failures[0].text,
            "A document that an interrupted save had left hidden was recovered as “Site (recovered).json”.");
        EXPECT_EQ(
            WebsiteArchive::read(*WebsiteArchive::readTree(folder.filePath("Site (recovered).json"))).title,
            "Today");
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList({"Other.tovalen", "Site (recovered).json", "Site.json"}));
    }
}

TEST(RecoveredDocument, OpeningANameThatHoldsAnotherDocumentKeepsTheOneASaveTookAwayAndSaysSoOnce)
{
    for (const bool exchangesNames : {true, false}) {
        SCOPED_TRACE(exchangesNames ? "exchanging two names" : "unable to exchange names");
        QTemporaryDir folder;
        const QString document = folder.filePath("Site.json");
        layOutAfterAStoppedSave(folder.path(), exchangesNames);
        auto dialogs = std::make_unique<FakeDialogs>();
        FakeDialogs& told = *dialogs;
        DocumentController controller(std::move(dialogs), idleTimers());

        DocumentWindow* backup = controller.openDocument(document);

        ASSERT_NE(backup, nullptr);
        EXPECT_EQ(backup->siteDocument().site().title, "Yesterday");
        ASSERT_EQ(told.failures.size(), 1);
        EXPECT_EQ(
            told.failures[0].text,
            "A document that an interrupted save had left hidden was recovered as “Site (recovered).json”.");
        EXPECT_TRUE(told.failures[0].informativeText.contains(QDir::toNativeSeparators(folder.path())))
            << told.failures[0].informativeText.toStdString();
        DocumentWindow* recovered = controller.openDocument(folder.filePath("Site (recovered).json"));
        ASSERT_NE(recovered, nullptr);
        EXPECT_EQ(recovered->siteDocument().site().title, "Today");
        EXPECT_EQ(told.failures.size(), 1);
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList({"Site (recovered).json", "Site.json"}));
    }
}

// A folder received from elsewhere holds a file shaped like a save's record that names
// a document beside it, or the very document opened: opening a document there opens
// it, says nothing, and removes or renames nothing.
TEST(RecoveredDocument, ARecordThatCameWithTheFolderNeitherRemovesNorRenamesAnything)
{
    for (const char* named : {"Site.json", "Other.json"}) {
        SCOPED_TRACE(named);
        QTemporaryDir folder;
        writeFile(folder.filePath("Site.json"), titled("Site").encode());
        writeFile(folder.filePath("Other.json"), titled("Other").encode());
        writeFile(folder.filePath(".X.saving-0b7c6f1e-1111-4222-8333-123456789abc.lock"),
                  "tovalen-save\nname " + QByteArray("X").toBase64() + "\nworking " +
                      QByteArray(named).toBase64() + '\n');
        const QStringList before =
            QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        auto dialogs = std::make_unique<FakeDialogs>();
        FakeDialogs& told = *dialogs;
        DocumentController controller(std::move(dialogs), idleTimers());

        DocumentWindow* window = controller.openDocument(folder.filePath("Other.json"));

        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->siteDocument().site().title, "Other");
        EXPECT_TRUE(told.failures.isEmpty());
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
        EXPECT_EQ(WebsiteArchive::read(*WebsiteArchive::readTree(folder.filePath("Site.json"))).title, "Site");
    }
}
