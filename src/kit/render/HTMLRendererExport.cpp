#include "render/HTMLRendererExport.h"

#include "common/FileError.h"
#include "common/FileWriting.h"
#include "common/UuidText.h"
#include "render/AssetFiles.h"
#include "render/FaviconCache.h"
#include "render/HTMLRenderer.h"
#include "render/HTMLRendererImages.h"
#include "render/PageFileNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>

namespace tovalen {

namespace {

const QString exportDomain = QStringLiteral("Tovalen.Export");

bool pathTaken(const QString& path)
{
    struct stat info;
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

FileError fileExists(const QString& path)
{
    const QFileInfo info(path);
    return FileError(FileError::WriteFileExists,
                     QStringLiteral("The file “%1” couldn’t be saved in the folder “%2” because a file with "
                                    "the same name already exists.")
                         .arg(info.fileName(), info.dir().dirName()));
}

// Who may read what an export writes. For a folder the user keeps, the umask
// decides, as for any saved file; a staging folder is for the user alone.
struct ExportModes
{
    mode_t folder = 0777;
    mode_t file = 0666;
};

const ExportModes privateModes{0700, 0600};

// mkdir without parents.
void makeExportFolder(const QString& path, mode_t mode)
{
    if (::mkdir(QFile::encodeName(path).constData(), mode) == 0)
        return;
    const int error = errno;
    if (error == EEXIST)
        throw fileExists(path);
    throw FileError(error == EACCES ? FileError::WriteNoPermission : FileError::WriteUnknown,
                    QStringLiteral("The folder “%1” couldn’t be created: %2")
                        .arg(QFileInfo(path).fileName(), QString::fromLocal8Bit(std::strerror(error))));
}

// One export run: the step counter, the report and the names written so far.
class SiteExport
{
public:
    SiteExport(const Website& site, const QString& folder, const ImageExportOptions& options,
               const HTMLRenderer::ExportProgress& progress, ExportModes modes)
        : m_site(site), m_folder(QDir(folder)), m_options(options), m_progress(progress), m_modes(modes),
          m_fileNames(site)
    {}

    ImageExportReport run();

private:
    qint64 countSteps() const;
    void report(const QString& text) const;
    void writeIcons();
    void writePage(const Page& page);
    void writeBackgrounds(const Section& section);
    void writeImage(const Component& component, const Page& page);
    void writeOptimised(const QString& relative, const QByteArray& source, const QByteArray& result);
    void claim(const QString& relative);
    void writeText(const QString& relative, const QString& text);
    void writeBytes(const QString& relative, const QByteArray& bytes);
    FileWriteOptions fileOptions() const;

    const Website& m_site;
    QDir m_folder;
    ImageExportOptions m_options;
    const HTMLRenderer::ExportProgress& m_progress;
    ExportModes m_modes;
    PageFileNames m_fileNames;
    qint64 m_step = 1;
    qint64 m_total = 1;
    ImageExportReport m_report;
    QSet<QString> m_written;
};

qint64 SiteExport::countSteps() const
{
    qint64 backgrounds = 0;
    qint64 images = 0;
    for (const Page& page : m_site.pages) {
        for (const Section& section : page.sections) {
            backgrounds += section.backgroundAssetID.has_value() ? 1 : 0;
            for (const Component& component : section.components)
                images += component.kind == ComponentKind::Image ? 1 : 0;
        }
    }
    return std::max<qint64>(1, images + backgrounds + m_site.pages.size() + 1);
}

void SiteExport::report(const QString& text) const
{
    if (m_progress)
        m_progress(double(m_step) / double(m_total), text);
}

ImageExportReport SiteExport::run()
{
    m_total = countSteps();
    writeIcons();
    writeText(QStringLiteral("styles.css"), HTMLRenderer::stylesheet(m_site));
    makeExportFolder(m_folder.filePath(QStringLiteral("assets")), m_modes.folder);
    for (const Page& page : m_site.pages)
        writePage(page);
    if (m_progress)
        m_progress(1.0, QStringLiteral("Finishing export…"));
    return m_report;
}

void SiteExport::writeIcons()
{
    const std::optional<MediaAsset> icon = siteAsset(m_site, m_site.faviconAssetID);
    if (!icon)
        return;
    FaviconCache icons; // one decode for the four files
    writeBytes(QStringLiteral("favicon.png"), HTMLRenderer::faviconPNG(*icon, 64, icons));
    writeBytes(QStringLiteral("favicon-32.png"), HTMLRenderer::faviconPNG(*icon, 32, icons));
    writeBytes(QStringLiteral("apple-touch-icon.png"), HTMLRenderer::faviconPNG(*icon, 180, icons));
    writeBytes(QStringLiteral("favicon.ico"), HTMLRenderer::faviconICO(*icon, icons));
}

void SiteExport::writePage(const Page& page)
{
    report(u"Exporting " + page.title + u'…');
    writeText(m_fileNames.filename(page.id), HTMLRenderer::html(m_site, page, false, m_fileNames));
    ++m_step;
    for (const Section& section : page.sections)
        writeBackgrounds(section);
    for (const Section& section : page.sections) {
        for (const Component& component : section.components) {
            if (component.kind == ComponentKind::Image)
                writeImage(component, page);
        }
    }
}

void SiteExport::writeBackgrounds(const Section& section)
{
    if (!section.backgroundAssetID)
        return;
    report(QStringLiteral("Processing section background…"));
    if (const std::optional<MediaAsset> asset = siteAsset(m_site, section.backgroundAssetID)) {
        const QString relative = u"assets/background-" + uuidText(section.id) + u'.' + asset->fileExtension();
        claim(relative);
        const std::optional<QByteArray> source = readAssetFile(*asset);
        if (!source)
            throw FileError(FileError::ReadNoSuchFile,
                            QStringLiteral("The image “%1” couldn’t be opened.").arg(asset->filename()));
        const QByteArray result = HTMLRenderer::optimizedImage(*source, m_options);
        report(QStringLiteral("Writing section background…"));
        writeOptimised(relative, *source, result);
    }
    ++m_step;
}

void SiteExport::writeImage(const Component& component, const Page& page)
{
    report(u"Processing image on " + page.title + u'…');
    std::optional<QByteArray> source;
    QString extension;
    if (const std::optional<MediaAsset> asset = m_site.asset(component)) {
        source = readAssetFile(*asset);
        if (!source)
            throw FileError(FileError::ReadNoSuchFile,
                            QStringLiteral("The image “%1” couldn’t be opened.").arg(asset->filename()));
        extension = asset->fileExtension();
    } else if (component.imageData) {
        source = component.imageData;
        extension = component.imageExtension == u"jpg" ? QStringLiteral("jpg") : QStringLiteral("png");
    }
    if (source) {
        const QString relative = u"assets/" + uuidText(component.id) + u'.' + extension;
        claim(relative);
        const QByteArray result = HTMLRenderer::optimizedImage(*source, m_options);
        report(QStringLiteral("Writing image…"));
        writeOptimised(relative, *source, result);
    }
    ++m_step;
}

void SiteExport::writeOptimised(const QString& relative, const QByteArray& source, const QByteArray& result)
{
    writeBytes(relative, result);
    m_report.imageCount += 1;
    m_report.originalBytes += source.size();
    m_report.exportedBytes += result.size();
    if (result.size() < source.size())
        m_report.optimizedCount += 1;
}

// Two sections, components or pages sharing an identifier would write one file
// twice, and the site would silently show one image in place of another.
void SiteExport::claim(const QString& relative)
{
    if (m_written.contains(relative))
        throw Error(exportDomain, 2,
                    QStringLiteral("The website couldn’t be exported because two of its items share the "
                                   "identifier of “%1”.")
                        .arg(relative));
    m_written.insert(relative);
}

FileWriteOptions SiteExport::fileOptions() const
{
    FileWriteOptions options;
    options.newFileMode = m_modes.file;
    return options;
}

void SiteExport::writeText(const QString& relative, const QString& text)
{
    claim(relative);
    writeFileAtomically(m_folder.filePath(relative), text.toUtf8(), fileOptions());
}

void SiteExport::writeBytes(const QString& relative, const QByteArray& bytes)
{
    writeNewFile(m_folder.filePath(relative), bytes, fileOptions());
}

// The folder could not be finished: remove it, or say that it is still there.
[[noreturn]] void abandon(const QString& folder, std::exception_ptr failure)
{
    std::error_code removal;
    std::filesystem::remove_all(std::filesystem::path(QFile::encodeName(folder).toStdString()), removal);
    if (!removal)
        std::rethrow_exception(failure);
    throw Error(exportDomain, 1,
                u"Export stopped, but the unfinished folder could not be removed: " + folder + u". " +
                    QString::fromLocal8Bit(removal.message().c_str()));
}

} // namespace

ImageExportReport HTMLRenderer::exportSite(const Website& site, const QString& folder,
                                           const ImageExportOptions& imageOptions,
                                           const ExportProgress& progress)
{
    if (progress)
        progress(0, QStringLiteral("Preparing website…"));
    if (pathTaken(folder))
        throw fileExists(folder);
    makeExportFolder(folder, ExportModes().folder);
    try {
        return SiteExport(site, folder, imageOptions, progress, ExportModes()).run();
    } catch (...) {
        abandon(folder, std::current_exception());
    }
}

ImageExportReport HTMLRenderer::exportSiteIntoPrivateFolder(const Website& site, const QString& folder,
                                                            const ImageExportOptions& imageOptions,
                                                            const ExportProgress& progress)
{
    if (progress)
        progress(0, QStringLiteral("Preparing website…"));
    try {
        return SiteExport(site, folder, imageOptions, progress, privateModes).run();
    } catch (...) {
        abandon(folder, std::current_exception());
    }
}

} // namespace tovalen
