#include "render/HTMLRendererExport.h"

#include "common/FileError.h"
#include "common/FileWriting.h"
#include "common/OrderedWork.h"
#include "render/AssetFiles.h"
#include "render/ExportImageCache.h"
#include "render/ExportPlan.h"
#include "render/FaviconCache.h"
#include "render/HTMLRenderer.h"
#include "render/HTMLRendererImages.h"
#include "render/ImageDecodeBufferPool.h"
#include "render/PageFileNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <sys/stat.h>
#include <vector>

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

// How many bytes of images shared by several steps an export keeps at most.
constexpr qint64 sharedImageBudget = qint64(32) << 20;

// How many bytes of finished files may wait for the exporting thread to write them.
constexpr qint64 heldFilesBudget = qint64(4) << 20;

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

// Two sections, components or pages sharing an identifier would write one file
// twice, and the site would silently show one image in place of another.
Error sharedName(const QString& relative)
{
    return Error(exportDomain, 2,
                 QStringLiteral("The website couldn’t be exported because two of its items share the "
                                "identifier of “%1”.")
                     .arg(relative));
}

FileError unreadableImage(const MediaAsset& asset)
{
    return FileError(FileError::ReadNoSuchFile,
                     QStringLiteral("The image “%1” couldn’t be opened.").arg(asset.filename()));
}

template <typename Work> std::exception_ptr failureOf(Work&& work)
{
    try {
        work();
        return nullptr;
    } catch (...) {
        return std::current_exception();
    }
}

void rethrowIfAny(const std::exception_ptr& failure)
{
    if (failure)
        std::rethrow_exception(failure);
}

// What a worker did for one step, handed back to the exporting thread, which reports
// and fails in step order.
struct StepOutcome
{
    // The image asset's file could not be read.
    bool sourceMissing = false;
    std::exception_ptr preparing;
    std::exception_ptr writing;
    // The file's bytes, when the exporting thread is to write them.
    std::optional<QByteArray> contents;
    qint64 sourceBytes = 0;
    qint64 writtenBytes = 0;
};

// A page's steps and what the workers made of them. The steps are made by the first
// task of the page to start; each task fills the outcomes of its own steps.
struct PageWork
{
    std::once_flag stepsMade;
    QList<ExportStep> steps;
    QList<StepOutcome> outcomes;
};

// What one worker does at once: steps of one page, in order.
struct ExportTask
{
    qsizetype page = 0;
    qsizetype firstStep = 0;
    qsizetype stepCount = 0;

    bool endsPage(const ExportPlan& plan) const { return firstStep + stepCount == plan.pageStepCount(page); }
};

// A page with the images it copies is one task: copying an image is too little work to
// hand over. An image to optimise is decoded, scaled and encoded, more work than a
// page: each is a task of its own, so that a page of photos keeps every worker busy
// while each worker holds one decoded photo at a time. A page's first step is its file.
std::vector<ExportTask> tasksOf(const ExportPlan& plan, bool optimisesImages)
{
    std::vector<ExportTask> tasks;
    tasks.reserve(size_t(optimisesImages ? plan.stepCount() : plan.pageCount()));
    for (qsizetype page = 0; page < plan.pageCount(); ++page) {
        const qsizetype steps = plan.pageStepCount(page);
        if (!optimisesImages) {
            tasks.push_back({page, 0, steps});
            continue;
        }
        for (qsizetype step = 0; step < steps; ++step)
            tasks.push_back({page, step, 1});
    }
    return tasks;
}

// One export run: the step counter and the report. Workers render the pages and
// prepare the images; everything the caller sees (progress, the report, the first
// failure) happens on the exporting thread in step order, as in a plain loop, and
// that thread also makes the files.
class SiteExport
{
public:
    SiteExport(const Website& site, const QString& folder, const ImageExportOptions& options,
               const HTMLRenderer::ExportProgress& progress, ExportModes modes, int workers)
        : m_site(site), m_folder(QDir(folder)), m_options(options), m_progress(progress), m_modes(modes),
          m_workers(workers), m_fileNames(site)
    {}

    ImageExportReport run();

private:
    void report(const QString& text) const;
    void writeIcons() const;
    StepOutcome perform(const ExportStep& step) const;
    StepOutcome performImage(const ExportStep& step) const;
    std::optional<QByteArray> sourceOf(const ExportStep& step) const;
    void finish(const ExportStep& step, const StepOutcome& outcome);
    void finishImage(const ExportStep& step, const StepOutcome& outcome, const QString& writingText);
    void hold(const ExportStep& step, StepOutcome& outcome, const QByteArray& contents) const;
    void writeHeld(const ExportStep& step, const StepOutcome& outcome);
    void writeText(const QString& relative, const QString& text) const;
    void writeBytes(const QString& relative, const QByteArray& bytes) const;
    FileWriteOptions fileOptions() const;

    const Website& m_site;
    QDir m_folder;
    ImageExportOptions m_options;
    const HTMLRenderer::ExportProgress& m_progress;
    ExportModes m_modes;
    int m_workers;
    PageFileNames m_fileNames;
    // Shared by the workers; it locks itself.
    mutable std::optional<ExportImageCache> m_images;
    // One for each worker that optimises an image at the moment; it locks itself.
    mutable ImageDecodeBufferPool m_decodeBuffers;
    mutable std::atomic<qint64> m_heldBytes = 0;
    qint64 m_step = 1;
    qint64 m_total = 1;
    ImageExportReport m_report;
};

void SiteExport::report(const QString& text) const
{
    if (m_progress)
        m_progress(double(m_step) / double(m_total), text);
}

ImageExportReport SiteExport::run()
{
    const ExportPlan plan(m_site, m_fileNames);
    m_total = std::max<qint64>(1, plan.stepCount() + 1);
    m_images.emplace(plan.assetReads(), sharedImageBudget);
    writeIcons();
    writeText(QStringLiteral("styles.css"), HTMLRenderer::stylesheet(m_site));
    makeExportFolder(m_folder.filePath(QStringLiteral("assets")), m_modes.folder);
    // Each page's lists are made here, on the exporting thread, which frees them too:
    // small blocks that one thread allocates and another frees make the allocator's
    // per-thread pools lock each other. The steps, small, stay until the end.
    std::vector<PageWork> pages(size_t(plan.pageCount()));
    for (qsizetype index = 0; index < plan.pageCount(); ++index)
        pages[size_t(index)].outcomes.resize(plan.pageStepCount(index));
    const std::vector<ExportTask> tasks = tasksOf(plan, m_options.enabled);
    // Single steps are small tasks: they may run further ahead, so that a worker the
    // system stops holds up the others later. What they hold for the exporting thread
    // stays within heldFilesBudget whatever the distance, and each worker decodes one
    // image at a time.
    const qsizetype ahead = m_options.enabled ? 16 : 4;
    OrderedWork<qsizetype> work(
        m_workers, qsizetype(tasks.size()),
        [&](qsizetype index) {
            const ExportTask& task = tasks[size_t(index)];
            PageWork& page = pages[size_t(task.page)];
            std::call_once(page.stepsMade, [&] { page.steps = plan.pageSteps(task.page); });
            for (qsizetype step = task.firstStep; step < task.firstStep + task.stepCount; ++step)
                page.outcomes[step] = perform(page.steps[step]);
            return index;
        },
        ahead);
    for (const ExportTask& task : tasks) {
        work.next();
        PageWork& page = pages[size_t(task.page)];
        for (qsizetype step = task.firstStep; step < task.firstStep + task.stepCount; ++step)
            finish(page.steps[step], page.outcomes[step]);
        if (task.endsPage(plan))
            page.outcomes = QList<StepOutcome>();
    }
    if (m_progress)
        m_progress(1.0, QStringLiteral("Finishing export…"));
    return m_report;
}

void SiteExport::writeIcons() const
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

// Runs on a worker: what the step's file holds, unless the name is taken. Failures
// are kept for the exporting thread, which raises them when it reaches the step.
StepOutcome SiteExport::perform(const ExportStep& step) const
{
    StepOutcome outcome;
    if (step.relative.isEmpty())
        return outcome;
    if (step.kind == ExportStep::PageFile) {
        if (!step.sharesAName)
            outcome.writing = failureOf([&] {
                hold(step, outcome, HTMLRenderer::html(m_site, *step.page, false, m_fileNames).toUtf8());
            });
        return outcome;
    }
    return performImage(step);
}

StepOutcome SiteExport::performImage(const ExportStep& step) const
{
    StepOutcome outcome;
    if (!step.readsImage())
        return outcome;
    const std::optional<ExportImage> kept = step.asset ? m_images->take(*step.asset) : std::nullopt;
    const std::optional<QByteArray> source = kept ? kept->source : sourceOf(step);
    outcome.sourceMissing = !source;
    if (outcome.sourceMissing || step.sharesAName)
        return outcome;
    QByteArray result;
    if (kept) {
        result = kept->prepared;
    } else {
        outcome.preparing = failureOf([&] {
            ImageDecodeBufferPool::Loan loan = m_decodeBuffers.borrow();
            result = HTMLRenderer::optimizedImage(*source, m_options, loan.buffer());
        });
        if (!outcome.preparing && step.asset)
            m_images->keep(*step.asset, ExportImage{*source, result});
    }
    if (!outcome.preparing)
        outcome.writing = failureOf([&] { hold(step, outcome, result); });
    outcome.sourceBytes = source->size();
    outcome.writtenBytes = result.size();
    return outcome;
}

// None when the asset's file cannot be read. A step with a name has an asset or
// inline bytes.
std::optional<QByteArray> SiteExport::sourceOf(const ExportStep& step) const
{
    if (step.asset)
        return readAssetFile(*step.asset);
    return step.component->imageData;
}

void SiteExport::finish(const ExportStep& step, const StepOutcome& outcome)
{
    switch (step.kind) {
    case ExportStep::PageFile:
        report(u"Exporting " + step.page->title + u'…');
        if (step.sharesAName)
            throw sharedName(step.relative);
        rethrowIfAny(outcome.writing);
        writeHeld(step, outcome);
        break;
    case ExportStep::Background:
        report(QStringLiteral("Processing section background…"));
        if (!step.relative.isEmpty()) {
            if (step.sharesAName)
                throw sharedName(step.relative);
            if (outcome.sourceMissing)
                throw unreadableImage(*step.asset);
            finishImage(step, outcome, QStringLiteral("Writing section background…"));
        }
        break;
    case ExportStep::Image:
        report(u"Processing image on " + step.page->title + u'…');
        if (outcome.sourceMissing)
            throw unreadableImage(*step.asset);
        if (!step.relative.isEmpty()) {
            if (step.sharesAName)
                throw sharedName(step.relative);
            finishImage(step, outcome, QStringLiteral("Writing image…"));
        }
        break;
    }
    ++m_step;
}

void SiteExport::finishImage(const ExportStep& step, const StepOutcome& outcome, const QString& writingText)
{
    rethrowIfAny(outcome.preparing);
    report(writingText);
    rethrowIfAny(outcome.writing);
    writeHeld(step, outcome);
    m_report.imageCount += 1;
    m_report.originalBytes += outcome.sourceBytes;
    m_report.exportedBytes += outcome.writtenBytes;
    if (outcome.writtenBytes < outcome.sourceBytes)
        m_report.optimizedCount += 1;
}

// Runs on a worker. All files go into two folders, whose entries the file system adds
// one at a time: workers making files together would mostly wait for each other in
// the kernel. So the exporting thread makes them while the workers go on rendering,
// unless holding the bytes until then would take too much memory.
void SiteExport::hold(const ExportStep& step, StepOutcome& outcome, const QByteArray& contents) const
{
    if ((m_heldBytes += contents.size()) <= heldFilesBudget) {
        outcome.contents = contents;
        return;
    }
    m_heldBytes -= contents.size();
    writeBytes(step.relative, contents);
}

void SiteExport::writeHeld(const ExportStep& step, const StepOutcome& outcome)
{
    if (!outcome.contents)
        return;
    m_heldBytes -= outcome.contents->size();
    writeBytes(step.relative, *outcome.contents);
}

FileWriteOptions SiteExport::fileOptions() const
{
    FileWriteOptions options;
    options.newFileMode = m_modes.file;
    return options;
}

// The name was claimed by the plan, and the folder is new and
// removed on any failure, so each file is made once under its own name, with no
// file beside it to rename.
void SiteExport::writeText(const QString& relative, const QString& text) const
{
    writeNewFile(m_folder.filePath(relative), text.toUtf8(), fileOptions());
}

void SiteExport::writeBytes(const QString& relative, const QByteArray& bytes) const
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

// Pictures whose temporary copy a cleaner of the temporary folder removed are copied
// again from the package they were opened from, when it still holds their bytes.
void restoreGonePictures(const Website& site)
{
    for (const MediaAsset& asset : site.assets)
        asset.restoreFileFrom(asset.sourcePath());
}

} // namespace

ImageExportReport HTMLRenderer::exportSite(const Website& site, const QString& folder,
                                           const ImageExportOptions& imageOptions,
                                           const ExportProgress& progress, int workers)
{
    if (progress)
        progress(0, QStringLiteral("Preparing website…"));
    if (pathTaken(folder))
        throw fileExists(folder);
    restoreGonePictures(site);
    makeExportFolder(folder, ExportModes().folder);
    try {
        return SiteExport(site, folder, imageOptions, progress, ExportModes(), workers).run();
    } catch (...) {
        abandon(folder, std::current_exception());
    }
}

ImageExportReport HTMLRenderer::exportSiteIntoPrivateFolder(const Website& site, const QString& folder,
                                                            const ImageExportOptions& imageOptions,
                                                            const ExportProgress& progress, int workers)
{
    if (progress)
        progress(0, QStringLiteral("Preparing website…"));
    try {
        restoreGonePictures(site);
        return SiteExport(site, folder, imageOptions, progress, privateModes, workers).run();
    } catch (...) {
        abandon(folder, std::current_exception());
    }
}

} // namespace tovalen
