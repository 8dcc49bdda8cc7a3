#include "document/SetAsideItem.h"

#include "DiskFixture.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace tovalen;

using SetAsideItemTest = test::DiskFixture;

// What a listing of a folder shows after an interrupted save left an item set aside:
// the item under its own name, as an Open panel lists it.
TEST_F(SetAsideItemTest, EveryItemSetAsideUnderAnEmptyNameHasItsNameBackInTheFolder)
{
    const QString restoredName = QStringLiteral("Old Site.tovalen");
    writeFile(QFileInfo(SetAsideItem::pathFor(path(restoredName))).fileName(), "old document");
    const QString packageName = QStringLiteral("Package.tovalen");
    makeFolder(QFileInfo(SetAsideItem::pathFor(path(packageName))).fileName() + "/assets");
    // A name that holds an item keeps it: what waits beside it is a leftover.
    writeFile("Kept.tovalen", "new document");
    writeFile(".Kept.tovalen.before-save", "replaced document");

    SetAsideItem::restoreEveryNamelessIn(folder.path());

    EXPECT_EQ(readFile(restoredName), "old document");
    EXPECT_TRUE(QFileInfo(path(packageName + "/assets")).isDir());
    EXPECT_EQ(readFile("Kept.tovalen"), "new document");
    EXPECT_EQ(folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList({".Kept.tovalen.before-save", "Kept.tovalen", restoredName, packageName}));
}
