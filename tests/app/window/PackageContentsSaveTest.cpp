// What a package holds besides the website, and what its pictures are read from, as
// the window's Save and Save As meet them.
#include "ShellTestSupport.h"

#include "document/WebsiteArchive.h"
#include "shell/DocumentController.h"
#include "window/DocumentWindow.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tovalen;
using namespace tovalen::test;

namespace {

class PackageContentsSaveTest : public ::testing::Test
{
protected:
    PackageContentsSaveTest()
    {
        auto fake = std::make_unique<FakeDialogs>();
        dialogs = fake.get();
        controller = std::make_unique<DocumentController>(std::move(fake), idleTimers());
    }

    static Website readPackage(const QString& path) { return WebsiteArchive::read(*WebsiteArchive::readTree(path)); }

    static void put(const QString& path, const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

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
        std::optional<bool> saved;
        if (saveAsPath) {
            dialogs->saveChoice = *saveAsPath;
            window->saveAs([&](bool ok) { saved = ok; });
        } else {
            window->save([&](bool ok) { saved = ok; });
        }
        return saved.value_or(false);
    }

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
        const QString path = folder.filePath(QString::fromLatin1(c.name) + QStringLiteral(" Site.tovalen"));
        writePackage(sampleSite(), path);
        put(path + "/notes/a.txt", "first note");
        put(path + "/keep.txt", "as opened");
        put(path + "/gone.txt", "removed while open");

        DocumentWindow* window = controller->openDocument(path);
        ASSERT_NE(window, nullptr);
        // Another program at work while the document is open.
        put(path + "/notes/b.txt", "second note");
        put(path + "/extra.txt", "added at the top");
        put(path + "/keep.txt", "changed while open");
        ASSERT_TRUE(QFile::remove(path + "/gone.txt"));
        dialogs->saveOverOutsideChange = true;
        window->siteDocument().edit(withTitle(window->siteDocument().site(), "Edited"));

        const QString target =
            c.saveAs ? folder.filePath(QString::fromLatin1(c.name) + QStringLiteral(" Copy.tovalen")) : path;
        ASSERT_TRUE(saveWindow(window, c.saveAs ? std::optional(target) : std::nullopt));
        EXPECT_EQ(readPackage(target).title, "Edited");
        EXPECT_EQ(contentsOf(target + "/notes/a.txt"), "first note");
        EXPECT_EQ(contentsOf(target + "/notes/b.txt"), "second note");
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
        EXPECT_EQ(contentsOf(target + "/extra.txt"),
                  c.saveAs ? QByteArray("added at the top") : QByteArray("changed in the old package"));
        EXPECT_TRUE(dialogs->failures.isEmpty());
        window->close();
    }
}
