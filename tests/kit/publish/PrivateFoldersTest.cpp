// Temporary folders live in the shared temporary folder, so they are for the user
// alone, and without a temporary folder nothing is made anywhere else.
#include "SampleSites.h"
#include "TemporaryHome.h"

#include "common/CancellationToken.h"
#include "common/FileError.h"
#include "common/PrivateFolder.h"
#include "model/MediaAsset.h"
#include "publish/PublishStaging.h"
#include "publish/ScratchFolder.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

using namespace tovalen;

namespace {

// Uses lstat, so a symbolic link is judged itself and not its target. A path that cannot be
// examined gives 07777, which equals neither 0700 nor 0600, so it fails the comparisons below
// instead of slipping through.
mode_t permissionsOf(const QString& path)
{
    struct stat info = {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 07777;
}

QByteArray pngBytes()
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

Website publishableSiteWithImage()
{
    Website site = test::siteWithImage(pngBytes(), QStringLiteral("png"));
    PublishingConnection connection(QStringLiteral("ftps"));
    connection.host = QStringLiteral("127.0.0.1");
    connection.username = QStringLiteral("web");
    site.publishingConnection = connection;
    return site;
}

class PrivateFolders : public ::testing::Test
{
protected:
    TemporaryHome home;
    QTemporaryDir temporary;
    QByteArray previousTemp = qgetenv("TMPDIR");
    QString previousWorkingFolder = QDir::currentPath();

    void TearDown() override
    {
        qputenv("TMPDIR", previousTemp);
        // A test's local QTemporaryDir is already removed when this runs, so without this step the
        // process would stay in a deleted folder.
        QDir::setCurrent(previousWorkingFolder);
    }
};

} // namespace

TEST_F(PrivateFolders, TheStagedSiteIsForTheUserAlone)
{
    qputenv("TMPDIR", QFile::encodeName(temporary.path()));
    const Website site = publishableSiteWithImage();
    // A generous umask must not widen anything.
    const mode_t previousMask = ::umask(0);
    // The mask belongs to the whole process, so it is zero just around this call. A file created
    // with mode 0666 would stay 0666 here, whereas a mask of 077 would turn it into 0600 and hide
    // the mistake.
    const PublishStaging::Result staged =
        PublishStaging::run(site, PublishStaging::rendererExport(), CancellationToken());
    ::umask(previousMask);

    EXPECT_EQ(permissionsOf(staged.folder), 0700u);
    int files = 0;
    QDirIterator items(staged.folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                       QDirIterator::Subdirectories);
    while (items.hasNext()) {
        const QString item = items.next();
        SCOPED_TRACE(item.toStdString());
        EXPECT_EQ(permissionsOf(item), items.fileInfo().isDir() ? 0700u : 0600u);
        files += items.fileInfo().isFile() ? 1 : 0;
    }
    // Ties the walk to the result: a leftover file that staged.files does not list, or a listed
    // file that is not on disk, changes the count.
    EXPECT_EQ(files, staged.files.size());
    EXPECT_GE(files, 3); // the page, the stylesheet and the image
    removeFolderQuietly(staged.folder);
}

TEST_F(PrivateFolders, WithoutATemporaryFolderNothingIsMadeInTheWorkingFolder)
{
    const QString missing = temporary.filePath(QStringLiteral("missing"));
    QTemporaryDir working;
    ASSERT_TRUE(QDir::setCurrent(working.path()));
    // Built before TMPDIR is changed: the last maker expects a MediaAsset to fail without a
    // temporary folder, so making the site's image later could throw here, outside the try block.
    const Website site = publishableSiteWithImage();
    qputenv("TMPDIR", QFile::encodeName(missing));

    const std::vector<std::pair<const char*, std::function<void()>>> makers = {
        {"private folder", [] { createPrivateTemporaryFolder(QStringLiteral("Browser")); }},
        {"scratch folder", [] { const ScratchFolder folder(QStringLiteral("FTPS")); }},
        {"staging",
         [&] { PublishStaging::run(site, PublishStaging::rendererExport(), CancellationToken()); }},
        {"image copy", [] { const MediaAsset image(pngBytes(), QStringLiteral("png")); }},
    };
    for (const auto& [name, make] : makers) {
        SCOPED_TRACE(name);
        try {
            make();
            // Unlike FAIL this does not end the test, so the folder checks below still run and the
            // remaining makers get their turn.
            ADD_FAILURE() << "no error";
        } catch (const FileError& error) {
            EXPECT_TRUE(error.text().contains(u"there is no temporary folder")) << error.text().toStdString();
        }
        EXPECT_EQ(QDir(working.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList());
        // A maker that created the folder named by TMPDIR would leave the working folder empty and
        // pass the check above, but not this one.
        EXPECT_FALSE(QFileInfo::exists(missing));
    }
}
