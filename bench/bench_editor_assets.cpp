// The image library and the site check of the editor window: importing large
// photographs, the "Site Images" sheet over a large library while its thumbnails
// fill, and opening the "Check Website" sheet over a large website.
//
// Goals: 20 photographs of 6000 × 4000 pixels import in under 2 s; over 300 such
// images the sheet paints first in under 100 ms, no main-thread turn takes 100 ms or
// more while the thumbnails fill, and resident memory rises by under 150 MB; the
// site-check sheet over a 200-page website with about 4,400 findings opens in under
// 500 ms. Setting BENCH_LIBRARY_IMAGES runs the sheet over fewer images.
#include "document/SiteDocument.h"
#include "editor/EditorDialogs.h"
#include "editor/EditorView.h"
#include "editor/InspectorGroupFlags.h"
#include "editor/SharedSiteCheck.h"
#include "render/SiteCheck.h"
#include "sheets/AssetBrowser.h"
#include "sheets/SiteCheckSheet.h"
#include "widgets/AssetThumbnailCache.h"
#include "widgets/SiteCheckView.h"

#include "BenchSites.h"
#include "BenchWidgets.h"
#include "ProcessMemory.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QListView>
#include <QPainter>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <malloc.h>

using namespace tovalen;

namespace {

// A 6000 × 4000 photograph-like JPEG (gradients and shapes), different for each
// `seed`.
QByteArray largePhoto(int seed)
{
    QImage image(6000, 4000, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 6000, 4000);
    sky.setColorAt(0, QColor::fromHsv((seed * 37) % 360, 120, 230));
    sky.setColorAt(1, QColor::fromHsv((seed * 37 + 120) % 360, 200, 90));
    painter.fillRect(image.rect(), sky);
    for (int shape = 0; shape < 40; ++shape) {
        painter.setBrush(QColor::fromHsv((seed * 13 + shape * 29) % 360, 160, 200));
        painter.drawEllipse(QPoint((shape * 733 + seed * 101) % 6000, (shape * 457 + seed * 53) % 4000), 300,
                            200);
    }
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    return bytes;
}

QStringList writePhotos(const QTemporaryDir& folder, int count)
{
    QStringList paths;
    for (int index = 0; index < count; ++index) {
        QFile file(folder.filePath(QStringLiteral("photo-%1.jpg").arg(index)));
        file.open(QIODevice::WriteOnly);
        file.write(largePhoto(index));
        paths.append(file.fileName());
    }
    return paths;
}

// Resident memory once freed heap is handed back.
qint64 residentAfterTrimKiB()
{
    malloc_trim(0);
    return bench::processMemoryKiB("VmRSS");
}

struct AssetBenchEditor
{
    SiteDocument document;
    InspectorGroupFlags groups;
    bench::NoEditorDialogs dialogs;
    std::unique_ptr<EditorView> view;

    explicit AssetBenchEditor(Website site) : document(std::move(site), WebsiteHistory())
    {
        view = EditorView::forDocument(document, groups, dialogs);
    }
};

void importedPhotos(benchmark::State& state)
{
    QTemporaryDir folder;
    const QStringList paths = writePhotos(folder, 20);
    for (auto _ : state) {
        AssetBenchEditor editor{Website()};
        editor.view->importLibraryFiles(paths);
        if (editor.view->site().assets.size() != 20)
            state.SkipWithError("not every photograph was imported");
    }
}
BENCHMARK(importedPhotos)->Unit(benchmark::kMillisecond)->Iterations(3);

// The longest gap between runs of a timer that asks to run at every turn.
class TurnWatch : public QObject
{
public:
    TurnWatch()
    {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            m_longest = std::max(m_longest, now - m_last);
            m_last = now;
        });
        m_clock.start();
        m_timer.start();
    }
    double longestMilliseconds() const { return double(m_longest) / 1e6; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

qsizetype cachedCount(const Website& site)
{
    qsizetype cached = 0;
    for (const MediaAsset& asset : site.assets)
        cached += AssetThumbnailCache::application().thumbnail(asset).has_value() ? 1 : 0;
    return cached;
}

void libraryBrowser(benchmark::State& state)
{
    const int count = qEnvironmentVariableIsSet("BENCH_LIBRARY_IMAGES")
                          ? qEnvironmentVariableIntValue("BENCH_LIBRARY_IMAGES")
                          : 300;
    Website site;
    for (int index = 0; index < count; ++index) {
        const MediaAsset asset(largePhoto(index), QStringLiteral("jpg"));
        site.assets.insert(asset.id(), asset);
        site.libraryAssetIDs.insert(asset.id());
    }
    for (auto _ : state) {
        const qint64 residentBefore = residentAfterTrimKiB();
        QElapsedTimer clock;
        clock.start();
        AssetBrowser browser(site, false, false, {});
        browser.show();
        QApplication::processEvents();
        const double firstPaint = double(clock.nsecsElapsed()) / 1e6;
        TurnWatch turns;
        // Scroll through the whole grid, as a user looking for an image does.
        QScrollBar* bar = browser.grid()->verticalScrollBar();
        while (true) {
            while (AssetThumbnailCache::application().pendingCount() > 0)
                QApplication::processEvents();
            if (bar->value() >= bar->maximum())
                break;
            bar->setValue(bar->value() + bar->pageStep());
            QApplication::processEvents();
        }
        state.counters["images"] = count;
        state.counters["cachedAtEnd"] = double(cachedCount(site));
        state.counters["firstPaintMs"] = firstPaint;
        state.counters["longestTurnMs"] = turns.longestMilliseconds();
        state.counters["residentRiseMB"] = double(residentAfterTrimKiB() - residentBefore) / 1024;
    }
}
BENCHMARK(libraryBrowser)->Unit(benchmark::kMillisecond)->Iterations(1);

// 200 pages of 10 sections, each with an image component that has neither an
// image nor a description: about 4,400 findings.
Website siteWithManyFindings()
{
    Website site = bench::largeTextSite(200);
    for (Page& page : site.pages) {
        for (Section& section : page.sections)
            section.components.append(Component(ComponentKind::Image));
    }
    return site;
}

void openedSiteCheck(benchmark::State& state)
{
    AssetBenchEditor editor(siteWithManyFindings());
    QWidget window;
    window.resize(1280, 800);
    window.show();
    const SharedSiteCheck check(*editor.view);
    qsizetype findings = 0;
    for (auto _ : state) {
        SiteCheckSheet sheet(*editor.view, check, reviewIssues(editor.view->site()), &window);
        sheet.show();
        sheet.repaint();
        findings = sheet.checkView()->issues().size();
    }
    state.counters["findings"] = double(findings);
}
BENCHMARK(openedSiteCheck)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::runWidgetBenchmarks(argc, argv);
}
