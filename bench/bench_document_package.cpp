// Opening a package with 200 images, and saving it again without a change.
#include "document/WebsiteArchive.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace tovalen;

namespace {

constexpr int imageCount = 200;
// Must stay a multiple of 4, because the fill below works in 32-bit words: 153,600 bytes are
// 38,400 words.
constexpr int imageBytes = 150 * 1024;

// A website with one page of 200 image components, each showing its own image.
Website siteWithImages()
{
    Website site;
    Section section;
    // The fixed seed gives the same bytes on every run, so timings compare equal data.
    QRandomGenerator random(7);
    for (int i = 0; i < imageCount; ++i) {
        QByteArray bytes(imageBytes, Qt::Uninitialized);
        random.fillRange(reinterpret_cast<quint32*>(bytes.data()), imageBytes / 4);
        // The content is noise under either extension, not a decodable picture; even indexes get
        // png, odd ones jpg.
        const MediaAsset asset(bytes, i % 2 ? QStringLiteral("jpg") : QStringLiteral("png"));
        site.assets.insert(asset.id(), asset);
        Component image(ComponentKind::Image);
        image.assetID = asset.id();
        section.components.append(image);
    }
    site.pages[0].sections.append(section);
    return site;
}

// `folder` must be declared before `path`, whose initializer uses it. The package lasts as long as
// this object, since QTemporaryDir deletes its directory when destroyed.
struct SavedPackage
{
    QTemporaryDir folder;
    QString path = folder.filePath(WebsiteArchive::packageName);

    SavedPackage() { WebsiteArchive::write(siteWithImages(), nullptr)->write(path); }
};

void openPackage(benchmark::State& state)
{
    const SavedPackage package;
    for (auto _ : state) {
        // Both the tree and the website are built and destroyed within the timed iteration.
        const FileNodePtr opened = WebsiteArchive::readTree(package.path);
        const Website site = WebsiteArchive::read(*opened);
        benchmark::DoNotOptimize(site.assets.size());
    }
    state.counters["images"] = imageCount;
}

void unchangedSave(benchmark::State& state)
{
    const SavedPackage package;
    const FileNodePtr opened = WebsiteArchive::readTree(package.path);
    const Website site = WebsiteArchive::read(*opened);
    qsizetype written = 0;
    for (auto _ : state) {
        const FileNode::WriteResult result = WebsiteArchive::write(site, opened)->write(package.path);
        // Sums over all iterations, removals included, so 0 means no save touched a file.
        written += result.written.size() + result.removed.size();
    }
    state.counters["filesWritten"] = double(written);
}

} // namespace

BENCHMARK(openPackage)->Unit(benchmark::kMillisecond);
BENCHMARK(unchangedSave)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
