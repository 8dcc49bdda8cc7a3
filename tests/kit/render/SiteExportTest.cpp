/*
 * Exports small websites into a temporary folder through HTMLRenderer::exportSite and checks the
 * files on disk, the progress reports and the returned byte counts. A fixture builds the website
 * and the test class passes it to the exporter, collecting each progress call in a vector that the
 * tests compare with an exact expected sequence. Other tests break something first, such as an
 * existing target, a deleted photo, a repeated identifier or a callback that throws, and then
 * check the error and what is left on disk. The parameterised tests run with 1 and 4 workers; two
 * larger ones compare 2 and 8 workers with a single one.
 */
#include "render/HTMLRenderer.h"
#include "render/HTMLRendererExport.h"
#include "render/HTMLRendererImages.h"

#include "TestImages.h"
#include "common/FileError.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace tovalen {
namespace {

// Gives an identifier in the form the expected file names use. QUuid prints lowercase hex digits,
// so the upper-casing is needed for the names to match on a case-sensitive file system.
QString uuidText(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

// Without an argument the component has no asset, which lets a caller add inline bytes or leave it
// with no picture at all.
Component imageComponent(std::optional<QString> assetID = std::nullopt)
{
    Component image(ComponentKind::Image);
    image.assetID = std::move(assetID);
    image.content = QStringLiteral("A photo");
    return image;
}

// Two pages; a background photo, the same photo in two image components, a legacy
// inline PNG, an image without picture and a background whose asset is gone.
struct ExportFixture
{
    Website site;
    MediaAsset photo{test::photoJPEG(3000, 2000, 95), QStringLiteral("jpg")};
    QByteArray legacy = test::encodeImage(test::twoColourImage(200, 100), "png");

    // Relies on a new Website already holding one page, which becomes the home page. The photo is
    // used three times (one background, two components), so the tests count its bytes three times
    // although it is a single asset.
    ExportFixture()
    {
        QImage iconImage(300, 150, QImage::Format_RGB32);
        iconImage.fill(Qt::darkCyan);
        const MediaAsset icon(test::encodeImage(iconImage, "png"), QStringLiteral("png"));
        site.assets.insert(photo.id(), photo);
        site.assets.insert(icon.id(), icon);
        site.faviconAssetID = icon.id();

        Section hero;
        hero.backgroundAssetID = photo.id();
        hero.components = {imageComponent(photo.id()), imageComponent(photo.id())};
        Section more;
        // This identifier is never added to the assets. The background still counts as a progress
        // step but produces no file and adds nothing to the image count.
        more.backgroundAssetID.emplace(QStringLiteral("gone-png"));
        Component inline_ = imageComponent();
        // The picture bytes sit in the component itself, with no asset behind them, so the
        // extension of the exported file has to come from imageExtension.
        inline_.imageData = legacy;
        inline_.imageExtension = QStringLiteral("png");
        more.components = {inline_, imageComponent()};
        site.pages.first().sections = {hero};
        Page about(QStringLiteral("About"));
        about.sections = {more};
        site.pages.append(about);
    }

    // Both accessors index straight into the pages, so they need the two pages built by the
    // constructor. A test that clears or rearranges the pages must not call them afterwards.
    const Section& hero() const { return site.pages[0].sections[0]; }
    const Section& more() const { return site.pages[1].sections[0]; }
};

// Lists folders as well as files, hidden ones included, so a leftover temporary file or an
// unexpected empty folder also makes a comparison fail. Paths are relative to the folder, which
// lets two exports in different places be compared, and sorted because directory iteration has no
// fixed order.
QStringList filesBelow(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir(folder).relativeFilePath(it.next()));
    files.sort();
    return files;
}

// An unreadable file yields the word "missing" instead of an empty array, so it cannot pass for a
// file that is legitimately empty.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("missing");
}

using Reports = std::vector<std::pair<double, QString>>;

// A type of its own lets EXPECT_THROW tell the exception raised in the progress callback from an
// error the exporter raises itself.
struct StopHere : std::runtime_error
{
    StopHere() : std::runtime_error("stopped by the test") {}
};

// Every test runs with one worker and with several: the outcome must not depend on it.
class SiteExportTest : public ::testing::TestWithParam<int>
{
protected:
    // Names a path inside the temporary folder without creating it: the exporter has to create the
    // folder and refuses one that already exists.
    QString target() const { return m_parent.filePath(QStringLiteral("Site")); }

    // Exports the fixture as it stands at the time of the call, so a test changes m_fixture first.
    // Reports are appended and never cleared here, and without a lock, so the callback must not
    // run on two threads at once.
    ImageExportReport exportWith(const ImageExportOptions& options)
    {
        return HTMLRenderer::exportSite(
            m_fixture.site, target(), options,
            [this](double fraction, const QString& text) { m_reports.emplace_back(fraction, text); },
            GetParam());
    }

    // GoogleTest builds a new object for each test and parameter, so the folder, the website and
    // the reports start fresh every time. The folder is deleted with the object.
    QTemporaryDir m_parent;
    ExportFixture m_fixture;
    Reports m_reports;
};

TEST_P(SiteExportTest, WritesTheSiteFolderAndReportsEveryStep)
{
    const ImageExportReport report = exportWith(ImageExportOptions(false));
    const QString heroImage1 = uuidText(m_fixture.hero().components[0].id);
    const QString heroImage2 = uuidText(m_fixture.hero().components[1].id);
    const QString inlineImage = uuidText(m_fixture.more().components[0].id);
    QStringList expected = {
        QStringLiteral("about.html"),       QStringLiteral("apple-touch-icon.png"),
        QStringLiteral("assets"),           u"assets/background-" + uuidText(m_fixture.hero().id) + u".jpg",
        u"assets/" + heroImage1 + u".jpg",  u"assets/" + heroImage2 + u".jpg",
        u"assets/" + inlineImage + u".png", QStringLiteral("favicon-32.png"),
        QStringLiteral("favicon.ico"),      QStringLiteral("favicon.png"),
        QStringLiteral("index.html"),       QStringLiteral("styles.css"),
    };
    // The identifiers differ from run to run, so the order of the asset names is not known in
    // advance and the list has to be sorted like the one from filesBelow.
    expected.sort();
    EXPECT_EQ(filesBelow(target()), expected);

    const Website& site = m_fixture.site;
    // The stylesheet and pages are compared with what the renderer returns directly. This checks
    // that the exporter writes that output unchanged, not whether the markup itself is right.
    EXPECT_EQ(contents(target() + u"/styles.css"), HTMLRenderer::stylesheet(site).toUtf8());
    EXPECT_EQ(contents(target() + u"/index.html"), HTMLRenderer::html(site, site.pages[0], false).toUtf8());
    EXPECT_EQ(contents(target() + u"/about.html"), HTMLRenderer::html(site, site.pages[1], false).toUtf8());
    // The photo is just the fallback value() asks for. The fixture has inserted the icon, so the
    // icon is what gets used.
    EXPECT_EQ(contents(target() + u"/favicon.ico"),
              HTMLRenderer::faviconICO(site.assets.value(*site.faviconAssetID, m_fixture.photo)));
    EXPECT_EQ(contents(target() + u"/assets/" + inlineImage + u".png"), m_fixture.legacy);
    EXPECT_EQ(contents(target() + u"/assets/" + heroImage2 + u".jpg"), contents(m_fixture.photo.filePath()));

    // Steps: 2 pages + 2 backgrounds + 4 image components + 1 = 9.
    const Reports expectedReports = {
        {0, QStringLiteral("Preparing website…")},
        {1 / 9.0, QStringLiteral("Exporting Home…")},
        {2 / 9.0, QStringLiteral("Processing section background…")},
        {2 / 9.0, QStringLiteral("Writing section background…")},
        {3 / 9.0, QStringLiteral("Processing image on Home…")},
        {3 / 9.0, QStringLiteral("Writing image…")},
        {4 / 9.0, QStringLiteral("Processing image on Home…")},
        {4 / 9.0, QStringLiteral("Writing image…")},
        {5 / 9.0, QStringLiteral("Exporting About…")},
        {6 / 9.0, QStringLiteral("Processing section background…")}, // its asset is gone
        {7 / 9.0, QStringLiteral("Processing image on About…")},
        {7 / 9.0, QStringLiteral("Writing image…")},
        {8 / 9.0, QStringLiteral("Processing image on About…")}, // no picture
        {1.0, QStringLiteral("Finishing export…")},
    };
    // The fractions are compared as exact doubles. They must be computed as step divided by total,
    // as in 3 / 9.0; adding up ninths could differ in the last bit and fail.
    EXPECT_EQ(m_reports, expectedReports);

    // Three copies of the photo plus the inline PNG make four images. With optimisation off, the
    // exported bytes equal the source bytes and none counts as optimised.
    const qint64 sources = 3 * m_fixture.photo.byteCount() + m_fixture.legacy.size();
    EXPECT_EQ(report, (ImageExportReport{sources, sources, 4, 0}));
    EXPECT_EQ(report.savedBytes(), 0);
}

TEST_P(SiteExportTest, OptimisedImagesAreCountedByTheBytesActuallyWritten)
{
    const ImageExportReport report = exportWith(ImageExportOptions(true, 800, 0.7));
    qint64 written = 0;
    qint64 smaller = 0;
    // Adds up the real file sizes, so the report is checked against the disk. An image counts as
    // optimised when its file is smaller than its source; the extension tells which source
    // applies, since the photos are the JPEGs and the inline picture is the PNG.
    for (const QString& file : filesBelow(target() + u"/assets")) {
        const QByteArray bytes = contents(target() + u"/assets/" + file);
        written += bytes.size();
        const QImage image = test::decode(bytes);
        EXPECT_LE(std::max(image.width(), image.height()), 800) << file.toStdString();
        if (file.endsWith(u".jpg"))
            smaller += bytes.size() < m_fixture.photo.byteCount() ? 1 : 0;
        else
            smaller += bytes.size() < m_fixture.legacy.size() ? 1 : 0;
    }
    const qint64 sources = 3 * m_fixture.photo.byteCount() + m_fixture.legacy.size();
    EXPECT_EQ(report.imageCount, 4);
    EXPECT_EQ(report.originalBytes, sources);
    EXPECT_EQ(report.exportedBytes, written);
    EXPECT_EQ(report.optimizedCount, smaller);
    // The three large photos must shrink from 3000 pixels to at most 800. The 200 by 100 PNG
    // already fits and may or may not get smaller, hence a lower bound and not an exact number.
    EXPECT_GE(report.optimizedCount, 3);
    EXPECT_EQ(report.savedBytes(), sources - written);
    EXPECT_GT(report.savedBytes(), 0);
}

// Re-encoding could drop the extra frames or the second picture, so these files must come out byte
// for byte even with optimisation on. The picture set is 1600 pixels wide, above the limit of 800,
// so its size alone would call for scaling.
TEST_P(SiteExportTest, AnimationsAndPictureSetsAreWrittenUnchangedAndNotCountedAsSmaller)
{
    const QByteArray animation = test::animatedPNG(test::twoColourImage(600, 400),
                                                   test::twoColourImage(600, 400, Qt::green, Qt::yellow));
    const QByteArray pictureSet =
        test::multiPictureJPEG(test::photoJPEG(1600, 1200, 100), test::photoJPEG(1600, 1200, 100));
    const MediaAsset animated(animation, QStringLiteral("png"));
    const MediaAsset set(pictureSet, QStringLiteral("jpg"));
    Website site;
    site.assets.insert(animated.id(), animated);
    site.assets.insert(set.id(), set);
    Section section;
    section.backgroundAssetID = animated.id();
    section.components = {imageComponent(animated.id()), imageComponent(set.id())};
    site.pages.first().sections = {section};

    // Passes an empty progress function, which the exporter has to accept.
    const ImageExportReport report =
        HTMLRenderer::exportSite(site, target(), ImageExportOptions(true, 800, 0.7), {}, GetParam());
    const QString assets = target() + u"/assets/";
    EXPECT_EQ(contents(assets + u"background-" + uuidText(section.id) + u".png"), animation);
    EXPECT_EQ(contents(assets + uuidText(section.components[0].id) + u".png"), animation);
    EXPECT_EQ(contents(assets + uuidText(section.components[1].id) + u".jpg"), pictureSet);
    // The animation is both the background and a component, so its bytes count twice: three
    // images, equal source and exported sizes, none optimised.
    const qint64 sources = 2 * animation.size() + pictureSet.size();
    EXPECT_EQ(report, (ImageExportReport{sources, sources, 3, 0}));
}

TEST(ImageExportReport, SavedBytesIsNeverNegative)
{
    EXPECT_EQ((ImageExportReport{100, 40, 1, 1}).savedBytes(), 60);
    EXPECT_EQ((ImageExportReport{100, 100, 1, 0}).savedBytes(), 0);
    // An export that grew from 100 to 140 bytes would give -40; the result is held at 0.
    EXPECT_EQ((ImageExportReport{100, 140, 1, 0}).savedBytes(), 0);
    EXPECT_EQ(ImageExportReport().savedBytes(), 0);
}

// The assets folder is created even with nothing to put in it, and there is no index.html.
// Progress goes straight from 0 to 1, and the report equals a default one although the icon files
// are written.
TEST_P(SiteExportTest, AWebsiteWithoutPagesWritesTheSharedFilesOnly)
{
    m_fixture.site.pages.clear();
    const ImageExportReport report = exportWith(ImageExportOptions(true));
    EXPECT_EQ(filesBelow(target()), QStringList({"apple-touch-icon.png", "assets", "favicon-32.png",
                                                 "favicon.ico", "favicon.png", "styles.css"}));
    EXPECT_EQ(m_reports, (Reports{{0, QStringLiteral("Preparing website…")},
                                  {1.0, QStringLiteral("Finishing export…")}}));
    EXPECT_EQ(report, ImageExportReport());
}

TEST_P(SiteExportTest, AnExistingTargetIsRefusedAndLeftUntouched)
{
    for (const bool asFile : {false, true}) {
        SCOPED_TRACE(asFile ? "file" : "folder");
        // The second pass finds the folder left by the first, which has to go before a file can
        // take the same path. On the first pass neither call finds anything to remove.
        QDir(target()).removeRecursively();
        QFile::remove(target());
        if (asFile) {
            // The file object goes out of scope before the export, which closes it and flushes
            // "keep" to disk for the later comparison.
            QFile file(target());
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("keep");
        } else {
            ASSERT_TRUE(QDir().mkdir(target()));
        }
        try {
            exportWith(ImageExportOptions(false));
            ADD_FAILURE() << "no error";
        } catch (const FileError& error) {
            EXPECT_EQ(error.code(), FileError::WriteFileExists);
        }
        if (asFile)
            EXPECT_EQ(contents(target()), "keep");
        else
            EXPECT_EQ(filesBelow(target()), QStringList());
    }
}

// The exporter creates the site folder itself but not the folders above it, so a mistyped path
// does not leave a new tree behind.
TEST_P(SiteExportTest, AMissingParentFolderFailsWithoutCreatingAnything)
{
    const QString deeper = m_parent.filePath(QStringLiteral("missing/Site"));
    EXPECT_THROW(HTMLRenderer::exportSite(m_fixture.site, deeper, ImageExportOptions(false), {}, GetParam()),
                 FileError);
    EXPECT_FALSE(QFileInfo::exists(m_parent.filePath(QStringLiteral("missing"))));
}

TEST_P(SiteExportTest, AStopOrFailureAnywhereLeavesNoFolder)
{
    // Each text occurs in the fixture's export, and the callback throws at its first occurrence.
    // The stops range from before the first page to after the last image, so some hit when pages
    // and images may already be on disk.
    const QString stops[] = {
        QStringLiteral("Preparing website…"),
        QStringLiteral("Exporting About…"),
        QStringLiteral("Writing section background…"),
        QStringLiteral("Processing image on Home…"),
        QStringLiteral("Writing image…"),
        QStringLiteral("Finishing export…"),
    };
    for (const QString& stop : stops) {
        SCOPED_TRACE(stop.toStdString());
        // The exception must come out of exportSite with its type intact, also when workers are
        // running. Every pass uses the same target, so a folder left by one would make the next
        // fail as already existing.
        EXPECT_THROW(HTMLRenderer::exportSite(
                         m_fixture.site, target(), ImageExportOptions(true),
                         [&](double, const QString& text) {
                             if (text == stop)
                                 throw StopHere();
                         },
                         GetParam()),
                     StopHere);
        EXPECT_FALSE(QFileInfo::exists(target()));
    }
}

TEST_P(SiteExportTest, AnImageThatCannotBeReadStopsTheExportAndRemovesTheFolder)
{
    // Deletes the stored file but keeps the asset in the website, so the exporter finds the asset
    // and fails on reading it. The hero background is the first step that needs the photo, so its
    // "Processing" report is the last and no "Writing" follows.
    QFile::remove(m_fixture.photo.filePath());
    EXPECT_THROW(exportWith(ImageExportOptions(true)), FileError);
    EXPECT_FALSE(QFileInfo::exists(target()));
    EXPECT_EQ(m_reports.back().second, QStringLiteral("Processing section background…"));
}

// Image files are named after the component or section identifier, so two equal identifiers would
// mean one file name for two images. The second case shows that the check spans pages.
TEST_P(SiteExportTest, SharedIdentifiersFailInsteadOfOverwritingAnImage)
{
    Website& site = m_fixture.site;
    const struct
    {
        const char* name;
        std::function<void(Website&)> change;
    } cases[] = {
        {"two image components",
         [](Website& s) {
             s.pages[0].sections[0].components[1].id = s.pages[0].sections[0].components[0].id;
         }},
        {"an image component on another page",
         [](Website& s) {
             Component copy = s.pages[0].sections[0].components[0];
             s.pages[1].sections[0].components.append(copy);
         }},
        {"two section backgrounds",
         [](Website& s) {
             Section copy = s.pages[0].sections[0];
             // The copy keeps its identifier and background. Without its components, the
             // background is the one thing that clashes, so this case cannot pass because of the
             // image components.
             copy.components.clear();
             s.pages[1].sections.append(copy);
         }},
    };
    const Website original = site;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Restores the unchanged website before each case, so that one clash does not carry over
        // into the next.
        site = original;
        c.change(site);
        try {
            exportWith(ImageExportOptions(false));
            ADD_FAILURE() << "no error";
        } catch (const Error& error) {
            EXPECT_EQ(error.domain(), u"Tovalen.Export");
            EXPECT_EQ(error.code(), 2);
            EXPECT_TRUE(error.text().contains(u"share")) << error.text().toStdString();
        }
        EXPECT_FALSE(QFileInfo::exists(target()));
    }
}

// Pages of every kind of component, backgrounds, shared and inline images: enough
// steps that several workers run ahead of the exporting thread.
Website manyPagesSite(const MediaAsset& photo, const QByteArray& inlinePNG)
{
    Website site;
    site.assets.insert(photo.id(), photo);
    site.pages.clear();
    // The pages are all created before any is filled, because a component links to a page seven
    // further on, wrapping at the end: page 39 links to (39 + 7) % 40 = 6.
    for (int index = 0; index < 40; ++index)
        site.pages.append(Page(QStringLiteral("Page %1").arg(index)));
    for (int index = 0; index < 40; ++index) {
        Page& page = site.pages[index];
        for (int s = 0; s < 3; ++s) {
            Section section;
            section.setColumnCount(1 + s);
            // Holds for one in five of the 120 sections, giving the 24 background files counted in
            // the test below.
            if ((index + s) % 5 == 0)
                section.backgroundAssetID = photo.id();
            for (ComponentKind kind : allComponentKinds()) {
                Component component(kind);
                component.content = QStringLiteral("Item %1.%2 & <more>").arg(index).arg(s);
                component.targetPageID = site.pages[(index + 7) % 40].id;
                // The middle section of each page uses inline bytes and the other two share the
                // asset, so 40 images are inline and 80 come from the same photo.
                if (kind == ComponentKind::Image && s == 1)
                    component.imageData = inlinePNG;
                else if (kind == ComponentKind::Image)
                    component.assetID = photo.id();
                section.components.append(component);
            }
            page.sections.append(section);
        }
    }
    return site;
}

// A page of distinct photos, each optimised on its own: the workers prepare them side
// by side, and the page's file comes first.
Page photoPage(Website& site, int count)
{
    Page page(QStringLiteral("Photos"));
    Section section;
    for (int index = 0; index < count; ++index) {
        // Hue and width both change with the index, so no two photos have the same bytes. Hues
        // must stay below 360: eight photos reach 280, and nine are the most this step allows.
        const QColor left = QColor::fromHsv(index * 40, 200, 200);
        const MediaAsset photo(
            test::encodeImage(test::twoColourImage(900 + 10 * index, 600, left), "jpeg", 95),
            QStringLiteral("jpg"));
        // Changes the website passed in by adding the assets, but returns the page for the caller
        // to place.
        site.assets.insert(photo.id(), photo);
        section.components.append(imageComponent(photo.id()));
    }
    page.sections = {section};
    return page;
}

TEST(SiteExportWorkers, ManyWorkersWriteTheSameFilesReportsAndStepsAsOne)
{
    const MediaAsset photo(test::photoJPEG(600, 400, 90), QStringLiteral("jpg"));
    Website site = manyPagesSite(photo, test::encodeImage(test::twoColourImage(200, 100), "png"));
    site.pages.insert(5, photoPage(site, 6));
    // More bytes than the exporting thread holds for writing: copied, its file is
    // written by the worker that read it.
    const MediaAsset poster(test::storedPNG(test::twoColourImage(1250, 1200)), QStringLiteral("png"));
    ASSERT_GT(poster.byteCount(), 4 << 20);
    site.assets.insert(poster.id(), poster);
    Component posterImage(ComponentKind::Image);
    posterImage.assetID = poster.id();
    site.pages[3].sections[0].components.append(posterImage);
    QTemporaryDir parent;
    struct Run
    {
        ImageExportReport report;
        Reports reports;
        QString folder;
    };
    const auto exportWith = [&](int workers, bool optimise) {
        Run run;
        // Gives every run its own folder, such as "8-1" for eight workers with optimisation, since
        // an existing target is refused.
        run.folder = parent.filePath(QStringLiteral("%1-%2").arg(workers).arg(optimise));
        run.report = HTMLRenderer::exportSite(
            site, run.folder, ImageExportOptions(optimise, 300, 0.8),
            [&run](double fraction, const QString& text) { run.reports.emplace_back(fraction, text); },
            workers);
        return run;
    };
    for (const bool optimise : {false, true}) {
        SCOPED_TRACE(optimise ? "optimised" : "copied");
        const Run one = exportWith(1, optimise);
        const QStringList files = filesBelow(one.folder);
        // The terms cover 41 pages, 24 backgrounds, 120 component images, the poster and 6 photos,
        // plus the stylesheet and the assets folder: 194 entries. This website sets no icon, so no
        // icon files are expected.
        ASSERT_EQ(files.size(), 40 + 1 + 1 + 24 + 40 * 3 + 1 + 1 + 6);
        for (const int workers : {2, 8}) {
            SCOPED_TRACE(workers);
            const Run many = exportWith(workers, optimise);
            // Comparing the names first matters, because contents() gives the same word for any
            // two files that cannot be opened.
            EXPECT_EQ(filesBelow(many.folder), files);
            for (const QString& file : files)
                EXPECT_EQ(contents(many.folder + u'/' + file), contents(one.folder + u'/' + file))
                    << file.toStdString();
            EXPECT_EQ(many.reports, one.reports);
            EXPECT_EQ(many.report, one.report);
        }
    }
}

// A photo that cannot be read among photos that workers are already preparing: the
// export fails at its step, after the same reports as from one thread.
TEST(SiteExportWorkers, AMissingPhotoFailsAtItsOwnStepWhateverTheWorkers)
{
    Website site;
    site.pages = {photoPage(site, 8)};
    // Index 5 is the sixth photo, so five can be written before the failure and two more follow
    // that workers may already be preparing.
    const QString missing = site.asset(site.pages[0].sections[0].components[5])->filePath();
    ASSERT_TRUE(QFile::remove(missing));
    QTemporaryDir parent;
    const auto failingExport = [&](int workers) {
        Reports reports;
        const QString folder = parent.filePath(QString::number(workers));
        EXPECT_THROW(
            HTMLRenderer::exportSite(
                site, folder, ImageExportOptions(true, 300, 0.8),
                [&reports](double fraction, const QString& text) { reports.emplace_back(fraction, text); },
                workers),
            FileError);
        EXPECT_FALSE(QFileInfo::exists(folder));
        return reports;
    };
    // The single-worker run is the reference. The later runs must give the same reports, so work
    // done ahead must not show up as progress, nor may its errors surface early.
    const Reports one = failingExport(1);
    // The page, five photos written, the sixth reached.
    ASSERT_EQ(one.size(), 1 + 1 + 5 * 2 + 1);
    EXPECT_EQ(one.back().second, QStringLiteral("Processing image on Photos…"));
    for (const int workers : {2, 8}) {
        SCOPED_TRACE(workers);
        EXPECT_EQ(failingExport(workers), one);
    }
}

// Applies to the TEST_P cases. The plain TEST cases ignore these values and choose their own
// worker counts.
INSTANTIATE_TEST_SUITE_P(Workers, SiteExportTest, ::testing::Values(1, 4));

} // namespace
} // namespace tovalen
