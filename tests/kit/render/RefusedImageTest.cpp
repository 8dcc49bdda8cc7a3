// What the site does with image files it must not decode: a file of another format
// stored under a ".png" name, and decode bombs. Each is treated exactly like a
// broken file on every road that decodes a site's image.
#include "render/AssetFiles.h"
#include "render/HTMLRenderer.h"
#include "render/HTMLRendererExport.h"
#include "render/HTMLRendererImages.h"

#include "DecodeBombs.h"
#include "TestImages.h"
#include "common/FileError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <iostream>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace tovalen {
namespace {

// The image as site icon, as a section background and as an image component.
struct ImageSite
{
    MediaAsset asset;
    Website site;

    ImageSite(const QByteArray& bytes, const QString& extension) : asset(bytes, extension)
    {
        site.assets.insert(asset.id(), asset);
        site.faviconAssetID = asset.id();
        Section section;
        section.backgroundAssetID = asset.id();
        section.backgroundSizing = QStringLiteral("full");
        Component image(ComponentKind::Image);
        image.assetID = asset.id();
        image.content = QStringLiteral("A photo");
        section.components = {image};
        site.pages.first().sections = {section};
    }

    const Section& section() const { return site.pages[0].sections[0]; }
};

enum class Road
{
    Icon,
    EmbeddedRender,
    ExportedImage,
    OptimisedImage,
    SizeProbe,
};

const Road allRoads[] = {Road::Icon, Road::EmbeddedRender, Road::ExportedImage, Road::OptimisedImage,
                         Road::SizeProbe};

const char* roadName(Road road)
{
    switch (road) {
    case Road::Icon:
        return "site icon in the export";
    case Road::EmbeddedRender:
        return "embedded render";
    case Road::ExportedImage:
        return "exported image";
    case Road::OptimisedImage:
        return "optimised image";
    case Road::SizeProbe:
        return "size probe";
    }
    return "";
}

QByteArray exportedBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("missing");
}

QString assetName(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

// What the site does with a file that cannot be decoded: an export with it as
// icon stops and leaves no folder, the embedded page drops the icon link, the
// exported image files are the stored bytes unchanged, and no aspect ratio is known.
void expectTreatedAsBroken(const QByteArray& bytes, const QString& extension, Road road)
{
    SCOPED_TRACE(roadName(road));
    ImageSite fixture(bytes, extension);
    QTemporaryDir parent;
    const QString target = parent.filePath(QStringLiteral("Site"));
    switch (road) {
    case Road::Icon:
        try {
            HTMLRenderer::exportSite(fixture.site, target);
            ADD_FAILURE() << "the icon was made";
        } catch (const FileError& error) {
            EXPECT_EQ(error.code(), FileError::ReadCorruptFile);
        }
        EXPECT_FALSE(QFileInfo::exists(target));
        EXPECT_THROW(HTMLRenderer::faviconPNG(fixture.asset, 64), FileError);
        return;
    case Road::EmbeddedRender: {
        const QString html = HTMLRenderer::html(fixture.site, fixture.site.pages[0], true);
        EXPECT_FALSE(html.contains(u"rel=\"icon\""));
        EXPECT_EQ(html.count(imageDataAddress(fixture.asset.fileExtension(), bytes)), 2);
        return;
    }
    case Road::ExportedImage:
    case Road::OptimisedImage: {
        fixture.site.faviconAssetID.reset();
        const bool optimise = road == Road::OptimisedImage;
        const ImageExportReport report =
            HTMLRenderer::exportSite(fixture.site, target, ImageExportOptions(optimise, 320, 0.4));
        const QString image = target + u"/assets/" + assetName(fixture.section().components[0].id) + u'.' +
                              fixture.asset.fileExtension();
        const QString background = target + u"/assets/background-" + assetName(fixture.section().id) + u'.' +
                                   fixture.asset.fileExtension();
        EXPECT_EQ(exportedBytes(image), bytes);
        EXPECT_EQ(exportedBytes(background), bytes);
        EXPECT_EQ(report.optimizedCount, 0);
        return;
    }
    case Road::SizeProbe:
        EXPECT_EQ(HTMLRenderer::sectionBackgroundRatio(fixture.section(), fixture.site), std::nullopt);
        EXPECT_FALSE(
            HTMLRenderer::sectionImageCSS(fixture.section(), fixture.site, false).contains(u"aspect"));
        return;
    }
}

const QColor localColour(10, 200, 100);

// An SVG that draws a file of the local disk over its whole area.
QByteArray svgShowing(const QString& localFile)
{
    return QStringLiteral(
               "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
               "width=\"64\" height=\"64\"><image x=\"0\" y=\"0\" width=\"64\" height=\"64\" "
               "xlink:href=\"%1\"/></svg>")
        .arg(localFile)
        .toUtf8();
}

TEST(RefusedImage, OtherFormatsUnderAPngNameAreTreatedLikeABrokenFile)
{
    QTemporaryDir folder;
    const QString localFile = folder.filePath(QStringLiteral("local.png"));
    QImage local(64, 64, QImage::Format_RGB32);
    local.fill(localColour);
    ASSERT_TRUE(local.save(localFile, "PNG"));

    const struct
    {
        const char* name;
        QByteArray bytes;
        QByteArray qtFormat; // the plugin that would decode it
    } cases[] = {
        {"broken", QByteArrayLiteral("not an image"), QByteArray()},
        {"svg showing a local file", svgShowing(localFile), "svg"},
        {"tiff", test::encodeImage(local, "tiff"), "tiff"},
        {"webp", test::encodeImage(local, "webp", 100), "webp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The file is a real threat where the plugin is installed: Qt alone shows the local pixels.
        if (!c.qtFormat.isEmpty() && QImageReader::supportedImageFormats().contains(c.qtFormat)) {
            const QImage shown = test::decode(c.bytes);
            ASSERT_FALSE(shown.isNull());
            EXPECT_EQ(shown.pixelColor(32, 32), localColour);
        }
        for (const Road road : allRoads)
            expectTreatedAsBroken(c.bytes, QStringLiteral("png"), road);
    }
}

struct Bomb
{
    const char* name;
    QByteArray (*make)();
    const char* extension;
};

const Bomb bombs[] = {
    {"progressive CMYK JPEG of 14142 × 14142", [] { return test::progressiveJPEG(14142, 4); }, "jpg"},
    {"progressive JPEG of 14142 × 14142", [] { return test::progressiveJPEG(14142, 3); }, "jpg"},
    {"16-bit grey PNG of 11000 × 11000", [] { return test::sixteenBitGreyPNG(11000); }, "png"},
};

const char* const probeVariable = "TOVALEN_DECODE_BOMB_PROBE";

// Runs in a child process started by the test below, so that the peak memory
// measured is that of one bomb on one road.
TEST(DecodeBombProbe, Run)
{
    const QByteArray probe = qgetenv(probeVariable);
    if (probe.isEmpty())
        GTEST_SKIP() << "run by DecodeBomb.IsRefusedWithLittleMemoryOnEveryRoad in a child process";
    const QList<QByteArray> parts = probe.split(' ');
    ASSERT_EQ(parts.size(), 2);
    const Bomb& bomb = bombs[parts[0].toInt()];
    const Road road = allRoads[parts[1].toInt()];
    expectTreatedAsBroken(bomb.make(), QString::fromLatin1(bomb.extension), road);
    // The peak of this process image alone: the rusage of a spawned child also counts
    // the memory its parent had used before the exec.
    QFile status(QStringLiteral("/proc/self/status"));
    ASSERT_TRUE(status.open(QIODevice::ReadOnly));
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            std::cout << "peak " << line.mid(6).trimmed().toStdString() << std::endl;
    }
}

struct ChildResult
{
    int status = -1;
    long peakKilobytes = 0;
    QByteArray output;
};

ChildResult runProbe(int bomb, int road)
{
    QTemporaryDir folder;
    const QByteArray outputPath = QFile::encodeName(folder.filePath(QStringLiteral("output")));
    QList<QByteArray> environment;
    for (char** entry = environ; *entry; ++entry)
        environment.append(*entry);
    environment.append(QByteArray(probeVariable) + '=' + QByteArray::number(bomb) + ' ' +
                       QByteArray::number(road));
    std::vector<char*> environmentPointers;
    for (QByteArray& entry : environment)
        environmentPointers.push_back(entry.data());
    environmentPointers.push_back(nullptr);
    QByteArray program = QFile::encodeName(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath());
    QByteArray filter("--gtest_filter=DecodeBombProbe.Run");
    char* arguments[] = {program.data(), filter.data(), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputPath.constData(), O_WRONLY | O_CREAT,
                                     0600);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t child = 0;
    ChildResult result;
    const int spawned =
        ::posix_spawn(&child, program.constData(), &actions, nullptr, arguments, environmentPointers.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return result;
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.output = exportedBytes(QFile::decodeName(outputPath));
    static const QRegularExpression peak(QStringLiteral("^peak (\\d+) kB$"),
                                         QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = peak.match(QString::fromUtf8(result.output));
    result.peakKilobytes = match.hasMatch() ? match.captured(1).toLong() : -1;
    return result;
}

// AddressSanitizer's shadow memory and quarantine raise every process's peak by tens
// of megabytes; a bomb that got through would still cost a gigabyte and more.
#if defined(__SANITIZE_ADDRESS__)
constexpr long decodeBombMemoryLimitKilobytes = 200 * 1024;
#else
constexpr long decodeBombMemoryLimitKilobytes = 100 * 1024;
#endif

TEST(DecodeBomb, IsRefusedWithLittleMemoryOnEveryRoad)
{
    constexpr long memoryLimitKilobytes = decodeBombMemoryLimitKilobytes;
    for (int bomb = 0; bomb < int(std::size(bombs)); ++bomb) {
        for (int road = 0; road < int(std::size(allRoads)); ++road) {
            SCOPED_TRACE(std::string(bombs[bomb].name) + ", " + roadName(allRoads[road]));
            const ChildResult result = runProbe(bomb, road);
            EXPECT_EQ(result.status, 0) << result.output.toStdString();
            EXPECT_GT(result.peakKilobytes, 0) << result.output.toStdString();
            EXPECT_LT(result.peakKilobytes, memoryLimitKilobytes);
        }
    }
}

} // namespace
} // namespace tovalen
