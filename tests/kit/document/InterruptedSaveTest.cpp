// A save stopped dead after any one of its file operations, as a crash, a power cut
// or SIGKILL would stop it, leaves a package that opens as the old or the new document.
#include "document/WebsiteArchive.h"

#include "common/Error.h"

#include "DiskFixture.h"

#include <QDirIterator>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

using namespace tovalen;

namespace {

Component imageOf(const MediaAsset& asset)
{
    Component image(ComponentKind::Image);
    image.assetID = asset.id();
    return image;
}

// A page of three pictures and a page of text.
Website oldSite()
{
    Website site;
    site.title = QStringLiteral("Before");
    Section pictures;
    for (const char* bytes : {"first picture", "second picture", "third picture"}) {
        const MediaAsset asset(bytes, QStringLiteral("png"));
        site.assets.insert(asset.id(), asset);
        pictures.components.append(imageOf(asset));
    }
    site.pages[0].sections = {pictures};
    Page text(QStringLiteral("About"));
    Component words(ComponentKind::Text);
    words.content = QStringLiteral("Words");
    text.sections = {Section()};
    text.sections[0].components = {words};
    site.pages.append(text);
    return site;
}

// The picture page deleted, a new picture on the text page, another title: the save
// writes an asset, replaces the JSON and removes three assets.
Website newSite(Website site)
{
    site.title = QStringLiteral("After");
    site.pages.removeFirst();
    const MediaAsset added("a new picture", QStringLiteral("jpg"));
    site.assets.insert(added.id(), added);
    site.pages[0].sections[0].components.append(imageOf(added));
    site.discardUnusedAssets();
    return site;
}

enum class Outcome
{
    Stopped,
    Finished,
};

class InterruptedSave : public test::DiskFixture
{
protected:
    QString package() const { return path("Site.tovalen"); }

    void saveOld() const
    {
        QDir(package()).removeRecursively();
        WebsiteArchive::write(before, nullptr)->write(package());
    }

    // Saves the new site over the old package in a child process that ends at once,
    // without any clean-up, after step `stopAfter` of the write.
    Outcome saveNewStoppingAfterStep(int stopAfter) const
    {
        const FileNodePtr tree = WebsiteArchive::readTree(package());
        WebsiteArchive::read(*tree);
        const FileNodePtr prepared = WebsiteArchive::write(after, tree);
        const pid_t child = ::fork();
        if (child == 0) {
            int steps = 0;
            prepared->write(package(), [&](const QString&) {
                if (++steps == stopAfter)
                    ::_exit(0);
            });
            ::_exit(1);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? Outcome::Stopped : Outcome::Finished;
    }

    // "old", "new", or what stopped it from opening.
    std::string openedState() const
    {
        try {
            const Website site = WebsiteArchive::read(*WebsiteArchive::readTree(package()));
            if (site == before)
                return "old";
            if (site == after)
                return "new";
            return "neither: " + site.title.toStdString();
        } catch (const Error& error) {
            return "refused: " + error.text().toStdString();
        }
    }

    QStringList filesOnDisk() const
    {
        QStringList files;
        QDirIterator it(package(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            files.append(it.next().mid(package().size() + 1));
        files.sort();
        return files;
    }

    QStringList filesOfNewPackage() const
    {
        QStringList files{QStringLiteral("website.json")};
        for (const MediaAsset& asset : after.assets)
            files.append(u"assets/" + asset.filename());
        files.sort();
        return files;
    }

    const Website before = oldSite();
    const Website after = newSite(before);
};

} // namespace

TEST_F(InterruptedSave, StoppedAfterAnyStepThePackageOpensAsTheOldOrTheNewDocument)
{
    QStringList states;
    int step = 1;
    for (;; ++step) {
        saveOld();
        const Outcome outcome = saveNewStoppingAfterStep(step);
        const std::string state = openedState();
        EXPECT_TRUE(state == "old" || state == "new") << "stopped after step " << step << ": " << state;
        if (outcome == Outcome::Finished)
            break;
        states.append(QString::fromStdString(state));

        // The next save finishes the job: the new package, and nothing it does not use.
        const FileNodePtr reopened = WebsiteArchive::readTree(package());
        WebsiteArchive::write(after, reopened)->write(package());
        EXPECT_EQ(filesOnDisk(), filesOfNewPackage()) << "stopped after step " << step;
    }
    // New asset, its folder synced, the JSON, the package folder synced, three removals.
    EXPECT_GE(step, 8);
    EXPECT_TRUE(states.contains("old"));
    EXPECT_TRUE(states.contains("new"));
    // Old up to the JSON, new from then on: never back and forth.
    EXPECT_EQ(states.lastIndexOf("old") + 1, states.indexOf("new"));
    EXPECT_EQ(filesOnDisk(), filesOfNewPackage());
}

TEST_F(InterruptedSave, WhatAKilledSaveLeftBehindOpensAndLeavesWithTheNextSave)
{
    saveOld();
    const QString stray = before.assets.first().filename();
    writeFile("Site.tovalen/.website.json.saving-3f9a2c71d0e4b856", "{\"version\": 2, \"tit");
    writeFile("Site.tovalen/assets/." + stray + ".saving-1c2d", "cut");
    // A file of the user's own that only looks a little like one.
    writeFile("Site.tovalen/.notes.saving-plan", "mine");

    const FileNodePtr opened = WebsiteArchive::readTree(package());
    ASSERT_EQ(openedState(), "old");
    WebsiteArchive::write(after, opened)->write(package());

    QStringList expected = filesOfNewPackage();
    expected.append(".notes.saving-plan");
    expected.sort();
    EXPECT_EQ(filesOnDisk(), expected);
    EXPECT_EQ(openedState(), "new");
}
