// A save stopped dead after any one of its file operations, as a crash, a power cut
// or SIGKILL would stop it, leaves a package that opens as the old or the new document.
#include "document/WebsiteArchive.h"

#include "common/Error.h"

#include "DiskFixture.h"
#include "PausedSave.h"
#include "RenameExchangeRefusal.h"

#include <QDirIterator>
#include <gtest/gtest.h>

#include <csignal>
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

namespace {

// Which save a first process makes when it is stopped.
enum class SaveKind
{
    // A document stored as one JSON file, saved as a package under its name.
    First,
    // A package saved again in place.
    Later,
    // A document saved under a new name, in the same folder.
    SaveAs,
};

struct StopCase
{
    std::string label;
    SaveKind kind;
    // Whether the second process saves another document under the same name, or opens it.
    bool secondSaves;
    // Whether the first process goes on once the second is done, or is killed.
    bool firstGoesOn;
    bool exchangesNames;
};

std::vector<StopCase> stopCases()
{
    std::vector<StopCase> cases;
    for (const auto& [kind, kindName] :
         {std::pair(SaveKind::First, "FirstSave"), std::pair(SaveKind::Later, "LaterSave"),
          std::pair(SaveKind::SaveAs, "SaveAs")}) {
        for (const bool secondSaves : {false, true}) {
            for (const bool firstGoesOn : {false, true}) {
                for (const bool exchangesNames : {true, false}) {
                    cases.push_back({std::string(kindName) + (secondSaves ? "ThenASave" : "ThenAnOpen") +
                                         (firstGoesOn ? "ThenItGoesOn" : "ThenItIsKilled") +
                                         (exchangesNames ? "ExchangingNames" : "UnableToExchangeNames"),
                                     kind, secondSaves, firstGoesOn, exchangesNames});
                }
            }
        }
    }
    return cases;
}

Website titled(Website site, const char* title)
{
    site.title = QString::fromLatin1(title);
    return site;
}

// A first process saves and is stopped after one of its file operations, alive; a
// second process opens or saves the same name meanwhile; then the first goes on, or is
// killed as a crash would end it; then the user opens the name.
class InterruptedSaveWithASecondProcess : public test::DiskFixture,
                                          public ::testing::WithParamInterface<StopCase>
{
protected:
    QString name() const
    {
        return path(GetParam().kind == SaveKind::SaveAs ? "Copy.tovalen" : "Site.tovalen");
    }

    // The folder as the user left it before the first save: the document, and items of
    // other programs, also some that look like a save's.
    void layOut() const
    {
        QDir(folder).removeRecursively();
        QDir().mkpath(folder.path());
        if (GetParam().kind == SaveKind::First) {
            Website single = saved;
            single.version = 1;
            single.assets.clear();
            single.pages = Website().pages;
            writeFile("Site.tovalen", single.encode());
        } else {
            WebsiteArchive::write(saved, nullptr)->write(path("Site.tovalen"));
        }
        writeFile("notes.txt", "mine");
        writeFile(".settings.ini.before-save", "theirs");
        writeFile(".Site.tovalen.saving-plan", "mine too");
    }

    // Every item of the folder other than the documents' own, with its contents.
    QStringList othersInTheFolder() const
    {
        QStringList others;
        for (const char* other : {"notes.txt", ".settings.ini.before-save", ".Site.tovalen.saving-plan"})
            others.append(QString::fromLatin1(other) + u'=' + QString::fromUtf8(readFile(other)));
        return others;
    }

    // The first process: saves and, after step `stopAt`, tells the parent and waits
    // until `goOn` is written to or closed. Returns its pid; `stopped` says whether it
    // stopped.
    pid_t startFirstSave(int stopAt, bool& stopped, int& goOn) const
    {
        const FileNodePtr opened = GetParam().kind == SaveKind::SaveAs
                                       ? WebsiteArchive::readTree(path("Site.tovalen"))
                                       : WebsiteArchive::readTree(name());
        WebsiteArchive::read(*opened);
        const FileNodePtr edited = WebsiteArchive::write(changed, opened);
        const test::PausedSave save =
            test::startPausedSave(edited, name(), GetParam().exchangesNames,
                                  [stopAt, steps = 0]() mutable { return ++steps == stopAt; });
        stopped = save.paused;
        goOn = save.goOn;
        return save.child;
    }

    // The second process: opens the name, or saves another document under it as a
    // first save of it does. Returns whether it saved.
    bool runSecond() const
    {
        const pid_t child = ::fork();
        if (child == 0) {
            if (!GetParam().exchangesNames && !test::refuseRenameExchange())
                ::_exit(3);
            try {
                if (!GetParam().secondSaves) {
                    WebsiteArchive::read(*WebsiteArchive::readTree(name()));
                    ::_exit(0);
                }
                WebsiteArchive::write(third, nullptr)->write(name());
            } catch (const Error&) {
                ::_exit(0);
            }
            ::_exit(1);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == 1;
    }

    // The title of the document under `visible`, or what stopped it from opening.
    std::string titleOf(const QString& visible) const
    {
        try {
            const Website site = WebsiteArchive::read(*WebsiteArchive::readTree(path(visible)));
            for (const Website* known : {&saved, &changed, &third}) {
                if (site == *known || (GetParam().kind == SaveKind::First && site.title == known->title))
                    return site.title.toStdString();
            }
            return "not a version: " + site.title.toStdString() + " with " +
                   std::to_string(site.missingAssets.size()) + " pictures missing";
        } catch (const Error& error) {
            return "refused: " + error.text().toStdString();
        }
    }

    const Website saved = oldSite();
    const Website changed = titled(newSite(saved), "Changed");
    const Website third = titled(oldSite(), "Third");
};

} // namespace

TEST_P(InterruptedSaveWithASecondProcess, EveryVersionSavedIsThereOnceUnderANameTheUserCanFind)
{
    const std::string before = GetParam().kind == SaveKind::SaveAs ? "" : saved.title.toStdString();
    int step = 1;
    for (;; ++step) {
        layOut();
        const QStringList others = othersInTheFolder();
        bool stopped = false;
        int goOn = -1;
        const pid_t first = startFirstSave(step, stopped, goOn);
        ASSERT_GT(first, 0);
        const bool secondSaved = stopped && runSecond();
        if (!GetParam().firstGoesOn)
            ::kill(first, SIGKILL);
        ::close(goOn);
        int status = 0;
        ::waitpid(first, &status, 0);
        if (!stopped)
            break;
        const bool firstSaved = WIFEXITED(status) && WEXITSTATUS(status) == 1;

        // The user opens the name; what the stopped save left is settled then.
        const std::string atTheName = titleOf(QFileInfo(name()).fileName());
        QStringList visible;
        for (const QString& item : folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
            if (item != u"notes.txt")
                visible.append(item);
        }
        QStringList hidden = folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        hidden.removeIf([&](const QString& item) { return visible.contains(item) || item == u"notes.txt"; });
        hidden.sort();

        SCOPED_TRACE("stopped after step " + std::to_string(step));
        // Opening a document never makes a save of it fail.
        if (!GetParam().secondSaves && GetParam().firstGoesOn) {
            EXPECT_TRUE(firstSaved);
        }
        // A save that says it succeeded has put its whole document under the name; a
        // save of the second process after that may have replaced it since.
        if (firstSaved && secondSaved) {
            EXPECT_TRUE(atTheName == "Changed" || atTheName == "Third") << atTheName;
        } else if (firstSaved) {
            EXPECT_EQ(atTheName, "Changed");
        } else if (secondSaved) {
            EXPECT_EQ(atTheName, "Third");
        } else if (GetParam().kind == SaveKind::SaveAs) {
            EXPECT_TRUE(atTheName == "Changed" || atTheName.starts_with("refused")) << atTheName;
        } else {
            EXPECT_TRUE(atTheName == before || atTheName == "Changed") << atTheName;
        }
        // Each version is there at most once, each under a name the user sees, and the
        // version the name held before is there unless a save the user made replaced it.
        QStringList titles;
        for (const QString& item : std::as_const(visible))
            titles.append(QString::fromStdString(titleOf(item)));
        QStringList distinct = titles;
        distinct.removeDuplicates();
        EXPECT_EQ(distinct, titles) << visible.join(u", ").toStdString();
        for (const QString& title : std::as_const(titles))
            EXPECT_FALSE(title.startsWith(u"refused") || title.startsWith(u"not a version"))
                << title.toStdString();
        if (!before.empty() && !secondSaved && atTheName != "Changed") {
            EXPECT_TRUE(titles.contains(QString::fromStdString(before))) << visible.join(u", ").toStdString();
        }
        // Nothing of either save is left hidden, and nothing else has changed.
        EXPECT_EQ(hidden, QStringList({".Site.tovalen.saving-plan", ".settings.ini.before-save"}));
        EXPECT_EQ(othersInTheFolder(), others);
    }
    EXPECT_GE(step, 4);
}

INSTANTIATE_TEST_SUITE_P(Stops, InterruptedSaveWithASecondProcess, ::testing::ValuesIn(stopCases()),
                         [](const ::testing::TestParamInfo<StopCase>& info) { return info.param.label; });
