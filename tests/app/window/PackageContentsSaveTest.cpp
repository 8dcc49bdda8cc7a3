// What a package holds besides the website, and what its pictures are read from, as
// the window's Save and Save As meet them.
#include "ShellTestSupport.h"
#include "WindowSaving.h"

#include "document/WebsiteArchive.h"
#include "editor/EditorView.h"
#include "editor/WebsiteExportController.h"
#include "shell/DocumentController.h"
#include "window/DocumentWindow.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tovalen;
using namespace tovalen::test;

namespace {

// Fixture of a controller whose dialogs are faked and a temporary folder of its own for the
// packages. The controller owns the fake; the tests keep a plain pointer to it, to set its answers
// beforehand and to read the failures it has recorded afterwards.
class PackageContentsSaveTest : public ::testing::Test
{
protected:
    PackageContentsSaveTest()
    {
        auto fake = std::make_unique<FakeDialogs>();
        // Taken before the move below, which leaves `fake` empty. The pointer holds as long as the
        // controller that owns the dialogs.
        dialogs = fake.get();
        controller = std::make_unique<DocumentController>(std::move(fake), idleTimers());
    }

    // Reads the package from disk, not from the window, so a test sees what the save has written.
    // The path must name a readable package: the tree is dereferenced without a check.
    static Website readPackage(const QString& path)
    {
        return WebsiteArchive::read(*WebsiteArchive::readTree(path));
    }

    // Makes the folders on the way first, so `notes/deeper/c.txt` can be written where `deeper`
    // does not exist yet. A failed assertion ends this helper alone: the test carries on, marked
    // as failed.
    static void put(const QString& path, const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    // An absent file gives no value and an empty file an empty one, so a comparison with the
    // expected text fails for a missing file without a separate check.
    static std::optional<QByteArray> contentsOf(const QString& path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        return file.readAll();
    }

    // Saves in place, or as `saveAsPath` when one is given; true when the save says so.
    bool saveWindow(DocumentWindow* window, const std::optional<QString>& saveAsPath)
    {
        if (saveAsPath)
            dialogs->saveChoice = *saveAsPath;
        return saveAndWait(*window, saveAsPath ? &DocumentWindow::saveAs : &DocumentWindow::save)
            .value_or(false);
    }

    // Declared before the controller, so it is destroyed after it: the packages stay on disk until
    // the controller is gone.
    QTemporaryDir folder;
    FakeDialogs* dialogs = nullptr;
    std::unique_ptr<DocumentController> controller;
};

} // namespace

TEST_F(PackageContentsSaveTest, WhatOtherProgramsKeepInThePackageIsCarriedOverAsItIsWhenSaved)
{
    struct Case
    {
        const char* name;
        bool saveAs;
    };
    const QList<Case> cases = {{"save", false}, {"save as", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has a package of its own, `save Site.tovalen` and `save as Site.tovalen`, so
        // neither finds files the other left.
        const QString path = folder.filePath(QString::fromLatin1(c.name) + QStringLiteral(" Site.tovalen"));
        writePackage(sampleSite(), path);
        put(path + "/notes/a.txt", "first note");
        put(path + "/keep.txt", "as opened");
        put(path + "/gone.txt", "removed while open");

        DocumentWindow* window = controller->openDocument(path);
        ASSERT_NE(window, nullptr);
        // Another program at work while the document is open.
        put(path + "/notes/b.txt", "second note");
        put(path + "/notes/deeper/c.txt", "a note further down");
        put(path + "/extra.txt", "added at the top");
        put(path + "/keep.txt", "changed while open");
        ASSERT_TRUE(QFile::remove(path + "/gone.txt"));
        dialogs->saveOverOutsideChange = true;
        window->siteDocument().edit(withTitle(window->siteDocument().site(), "Edited"));

        const QString target =
            c.saveAs ? folder.filePath(QString::fromLatin1(c.name) + QStringLiteral(" Copy.tovalen")) : path;
        ASSERT_TRUE(saveWindow(window, c.saveAs ? std::optional(target) : std::nullopt));
        EXPECT_EQ(readPackage(target).title, "Edited");
        // The files are taken as they are at the moment of saving, not as they were at opening:
        // `keep.txt` has its later text, the new files are there and `gone.txt` does not come
        // back.
        EXPECT_EQ(contentsOf(target + "/notes/a.txt"), "first note");
        EXPECT_EQ(contentsOf(target + "/notes/b.txt"), "second note");
        EXPECT_EQ(contentsOf(target + "/notes/deeper/c.txt"), "a note further down");
        EXPECT_EQ(contentsOf(target + "/extra.txt"), "added at the top");
        EXPECT_EQ(contentsOf(target + "/keep.txt"), "changed while open");
        EXPECT_FALSE(QFileInfo::exists(target + "/gone.txt"));
        // The package the document came from keeps all of it too.
        EXPECT_EQ(contentsOf(path + "/notes/b.txt"), "second note");
        EXPECT_EQ(contentsOf(path + "/extra.txt"), "added at the top");

        // The next save in place takes them from where the document now is.
        put(target + "/later.txt", "after the save");
        put(path + "/extra.txt", "changed in the old package");
        window->siteDocument().edit(withTitle(window->siteDocument().site(), "Edited again"));
        ASSERT_TRUE(saveWindow(window, std::nullopt));
        EXPECT_EQ(readPackage(target).title, "Edited again");
        EXPECT_EQ(contentsOf(target + "/later.txt"), "after the save");
        EXPECT_EQ(contentsOf(target + "/notes/b.txt"), "second note");
        // Saved in place, the change was made in the document's own package and stays. After a
        // save as the document belongs to the copy, so the copy keeps its own text and the old
        // package's change does not reach it.
        EXPECT_EQ(contentsOf(target + "/extra.txt"),
                  c.saveAs ? QByteArray("added at the top") : QByteArray("changed in the old package"));
        EXPECT_TRUE(dialogs->failures.isEmpty());
        window->close();
    }
}

namespace {

// A website whose first page shows two pictures; the second is also in the library.
Website siteShowingTwoPictures()
{
    Website site = sampleSite();
    site.assets.clear();
    site.libraryAssetIDs.clear();
    Section section;
    for (const QColor colour : {QColor(Qt::red), QColor(Qt::blue)}) {
        const MediaAsset asset(pngBytes(colour), QStringLiteral("png"));
        site.assets.insert(asset.id(), asset);
        Component image(ComponentKind::Image);
        image.assetID = asset.id();
        section.components.append(image);
    }
    // A later test reads this section back as `sections[0]`, which relies on sampleSite() having
    // no section on its first page.
    site.pages[0].sections.append(section);
    return site;
}

// What a cleaner of the temporary folder does to a document left open for days.
void removeTemporaryCopies(const Website& site)
{
    for (const MediaAsset& asset : site.assets)
        ASSERT_TRUE(QDir(asset.directory()).removeRecursively());
}

// Exports the window's website to `folder` as the export sheet does, without optimising
// images; whether the export ended within 20 seconds.
bool exportSite(DocumentWindow& window, const QString& folder)
{
    window.editorView().exporter().start(window.siteDocument().site(), folder, ImageExportOptions(false));
    // Waiting runs the event loop, which lets the export go on. True says that it ended, not that
    // it worked, so the callers look at the files or the message as well.
    return QTest::qWaitFor([&] { return !window.editorView().exporter().isRunning(); }, 20000);
}

// Paths relative to the folder and sorted, as QDirIterator promises no order: two exports to
// different folders can then be compared as lists.
QStringList exportedFiles(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir(folder).relativeFilePath(it.next()));
    files.sort();
    return files;
}

} // namespace

TEST_F(PackageContentsSaveTest, PicturesWhoseTemporaryCopiesAreGoneAreTakenFromThePackage)
{
    const Website site = siteShowingTwoPictures();
    const QString path = folder.filePath("Site.tovalen");
    writePackage(site, path);
    // The same website exported while its copies are there: what an export has to give.
    DocumentWindow* window = controller->openDocument(path);
    ASSERT_NE(window, nullptr);
    const QString wholeExport = folder.filePath("Whole export");
    ASSERT_TRUE(exportSite(*window, wholeExport));
    ASSERT_TRUE(QFileInfo::exists(wholeExport + "/index.html"));

    enum class Action
    {
        SaveInPlace,
        SaveAs,
        Export,
    };
    struct Case
    {
        const char* name;
        Action action;
    };
    // The order matters: the save as makes `Copy.tovalen` the document's package, so the export
    // after it works from the copy and not from `Site.tovalen`.
    const QList<Case> cases = {
        {"save in place", Action::SaveInPlace}, {"save as", Action::SaveAs}, {"export", Action::Export}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Repeated for each case, because a save or export before it may have made new copies.
        removeTemporaryCopies(window->siteDocument().site());
        if (c.action == Action::Export) {
            const QString exported = folder.filePath("Export");
            ASSERT_TRUE(exportSite(*window, exported));
            EXPECT_TRUE(window->editorView().exporter().message().value_or(QString()).startsWith("Exported"))
                << window->editorView().exporter().message().value_or(QString()).toStdString();
            EXPECT_EQ(exportedFiles(exported), exportedFiles(wholeExport));
            continue;
        }
        // A title of its own for each save, so the check of the saved title cannot pass on what an
        // earlier save wrote.
        window->siteDocument().edit(withTitle(window->siteDocument().site(), c.name));
        const QString target = c.action == Action::SaveAs ? folder.filePath("Copy.tovalen") : path;
        const bool savedOk =
            saveWindow(window, c.action == Action::SaveAs ? std::optional(target) : std::nullopt);
        EXPECT_TRUE(savedOk);
        if (!savedOk)
            continue;
        const Website saved = readPackage(target);
        EXPECT_EQ(saved.title, c.name);
        EXPECT_EQ(saved.assets.keys(), site.assets.keys());
        EXPECT_TRUE(saved.missingAssets.isEmpty());
    }
    EXPECT_TRUE(dialogs->failures.isEmpty());
    window->close();
}

TEST_F(PackageContentsSaveTest, APictureThatIsNowhereAnyMoreIsToldOnceAndTheRestIsSaved)
{
    const Website site = siteShowingTwoPictures();
    const QString path = folder.filePath("Site.tovalen");
    writePackage(site, path);
    DocumentWindow* window = controller->openDocument(path);
    ASSERT_NE(window, nullptr);
    const QList<Component>& shown = site.pages[0].sections[0].components;
    const MediaAsset removed = *site.assets.constFind(*shown[0].assetID);
    const MediaAsset kept = *site.assets.constFind(*shown[1].assetID);

    // The picture is taken off the page and the save removes its file; a cleaner then
    // removes the temporary copies, and the removal is undone.
    const Website opened = window->siteDocument().site();
    // `opened` stays as the full site, with both pictures, while this copy loses the first.
    // Discarding drops the picture's asset, as no component shows it any more.
    Website without = opened;
    without.pages[0].sections[0].components.removeFirst();
    without.discardUnusedAssets();
    ASSERT_FALSE(without.assets.contains(removed.id()));
    window->siteDocument().edit(without);
    ASSERT_TRUE(saveWindow(window, std::nullopt));
    ASSERT_FALSE(QFileInfo::exists(path + "/assets/" + removed.filename()));
    // Goes by the site as it was opened: the window's own no longer lists the removed picture, so
    // its copy would be left behind and the test would find nothing missing.
    removeTemporaryCopies(opened);
    // Brings back the component and its asset, whose bytes are now neither in the package nor in a
    // temporary copy.
    window->siteDocument().undo();
    ASSERT_TRUE(window->siteDocument().site().assets.contains(removed.id()));

    for (const char* title : {"First", "Second", "Third"}) {
        SCOPED_TRACE(title);
        window->siteDocument().edit(withTitle(window->siteDocument().site(), title));
        ASSERT_TRUE(saveWindow(window, std::nullopt));
        const Website saved = readPackage(path);
        EXPECT_EQ(saved.title, title);
        // The lost picture moves from the assets to the missing ones while its component stays on
        // the page, so each save keeps the reference and both components are counted.
        EXPECT_EQ(saved.assets.keys(), QStringList(kept.id()));
        EXPECT_EQ(saved.missingAssets.keys(), QStringList(removed.id()));
        EXPECT_EQ(saved.pages[0].sections[0].components.size(), 2);
    }
    // Three saves, one message: the second and third find the same picture missing and say nothing
    // more.
    ASSERT_EQ(dialogs->failures.size(), 1);
    EXPECT_EQ(dialogs->failures[0].text, "A picture of “Site” is missing.");
    EXPECT_TRUE(dialogs->failures[0].informativeText.contains(u'“' + removed.filename() + u'”'))
        << dialogs->failures[0].informativeText.toStdString();
    window->close();
}

TEST_F(PackageContentsSaveTest, ADocumentOpenedThroughALinkIsTheOneItPointsTo)
{
    const QString path = folder.filePath("Site.tovalen");
    writePackage(sampleSite(), path);
    const QString link = folder.filePath("Link.tovalen");
    const QString linkToLink = folder.filePath("Link to link.tovalen");
    ASSERT_TRUE(QFile::link(path, link));
    ASSERT_TRUE(QFile::link(QStringLiteral("Link.tovalen"), linkToLink));
    for (const QString& opened : {link, linkToLink}) {
        SCOPED_TRACE(opened.toStdString());
        DocumentWindow* window = controller->openDocument(opened);
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(dialogs->failures.isEmpty());
        EXPECT_EQ(window->siteDocument().site().title, "Sample");
        window->siteDocument().edit(withTitle(window->siteDocument().site(), "Through a link"));
        ASSERT_TRUE(saveWindow(window, std::nullopt));
        EXPECT_EQ(readPackage(path).title, "Through a link");
        // The save must write through the links; one that put a new package in the link's place
        // would leave `Site.tovalen` unchanged.
        EXPECT_TRUE(QFileInfo(link).isSymLink());
        EXPECT_TRUE(QFileInfo(linkToLink).isSymLink());
        // Puts the title back, since the second round opens the same package and expects `Sample`.
        window->siteDocument().edit(withTitle(window->siteDocument().site(), "Sample"));
        ASSERT_TRUE(saveWindow(window, std::nullopt));
        // The pointer becomes null when the window is deleted. Waiting for that lets the next
        // round open the same package with no window on it left over.
        const QPointer<DocumentWindow> closing(window);
        window->close();
        ASSERT_TRUE(QTest::qWaitFor([&] { return closing.isNull(); }, 10000));
    }
}
