// bench_editor_site_check [PAGES...] [ROUNDS=N]: the site check of the generated big site
// (bench/BigSite.h), at 100, 1,000 and 5,000 pages unless pages are given. For each
// size: the check alone on this thread, and from the "Check Website" command of an
// editor window (offscreen, with its real canvas) until its sheet is open, with the
// longest time the window's event loop did not run meanwhile (the longest gap between
// ticks of a 5 ms timer); and the processor time of the check that keeps each page's
// findings, on this thread, after a key typed into one page of a website it checked before. Medians of ROUNDS
// rounds (default 3). The findings' count
// and a digest of them are printed so that two builds can be compared.
#include "BenchWidgets.h"
#include "BigSite.h"

#include "common/UuidText.h"

#include "document/SiteDocument.h"
#include "editor/EditorView.h"
#include "editor/InspectorGroupFlags.h"
#include "render/SiteCheck.h"
#include "render/SiteCheckCache.h"
#include "sheets/EditorSheetHost.h"
#include "window/EditorContent.h"
#include "window/EditorToolbar.h"

#include <QAction>
#include <QApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QHash>
#include <QRegularExpression>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

using namespace tovalen;

namespace {

// Seconds of processor time this thread has used.
double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The findings with every identifier replaced by the place of its page, section or
// component, so that two runs over sites generated alike (with fresh identifiers) agree.
QByteArray digestOf(const Website& site, const QList<SiteIssue>& issues)
{
    QHash<QString, QString> places;
    for (qsizetype p = 0; p < site.pages.size(); ++p) {
        const Page& page = site.pages[p];
        places.insert(uuidText(page.id), QStringLiteral("p%1").arg(p));
        for (qsizetype s = 0; s < page.sections.size(); ++s) {
            places.insert(uuidText(page.sections[s].id), QStringLiteral("p%1s%2").arg(p).arg(s));
            for (qsizetype c = 0; c < page.sections[s].components.size(); ++c)
                places.insert(uuidText(page.sections[s].components[c].id),
                              QStringLiteral("p%1s%2c%3").arg(p).arg(s).arg(c));
        }
    }
    static const QRegularExpression uuid(
        QStringLiteral("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}"));
    const auto placed = [&places](QString text) {
        QRegularExpressionMatch match;
        qsizetype from = 0;
        while ((match = uuid.match(text, from)).hasMatch()) {
            const QString place = places.value(match.captured(), QStringLiteral("elsewhere"));
            text.replace(match.capturedStart(), match.capturedLength(), place);
            from = match.capturedStart() + place.size();
        }
        return text;
    };
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const SiteIssue& issue : issues) {
        hash.addData(placed(issue.id).toUtf8());
        hash.addData(placed(issue.message).toUtf8());
        hash.addData(QByteArray(QByteArray::number(issue.tableRow.value_or(-1)) + ":" +
                                QByteArray::number(issue.tableColumn.value_or(-1))));
    }
    return hash.result().toHex().left(16);
}

struct SheetFigure
{
    double seconds = 0;
    double longestStall = 0;
};

// One editor window over the site; the sheet is opened as the toolbar's command opens it.
class CheckingWindow
{
public:
    explicit CheckingWindow(Website site) : m_document(std::move(site), WebsiteHistory())
    {
        m_view = EditorView::forDocument(m_document, m_groups, m_dialogs);
        m_content = std::make_unique<EditorContent>(*m_view);
        m_toolbar = std::make_unique<EditorToolbar>(*m_view);
        m_content->resize(1280, 800);
        m_content->show();
        QApplication::processEvents();
    }

    ~CheckingWindow()
    {
        m_content.reset();
        m_toolbar.reset();
    }

    SheetFigure openSheet()
    {
        QElapsedTimer clock;
        qint64 lastTick = 0;
        qint64 longestGap = 0;
        QTimer ticks;
        ticks.setInterval(5);
        QObject::connect(&ticks, &QTimer::timeout, [&] {
            const qint64 now = clock.nsecsElapsed();
            longestGap = std::max(longestGap, now - lastTick);
            lastTick = now;
        });
        ticks.start();
        clock.start();
        QTimer::singleShot(0, m_toolbar->checkWebsiteAction(), &QAction::trigger);
        while (m_content->sheets()->openSheets().isEmpty())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        const qint64 opened = clock.nsecsElapsed();
        // The gap that ends with the sheet counts too.
        longestGap = std::max(longestGap, opened - lastTick);
        ticks.stop();
        m_view->state().setShowSiteCheck(false);
        m_view->state().setShowIssueBorders(false);
        QApplication::processEvents();
        return {double(opened) / 1e9, double(longestGap) / 1e9};
    }

private:
    SiteDocument m_document;
    InspectorGroupFlags m_groups;
    bench::NoEditorDialogs m_dialogs;
    std::unique_ptr<EditorView> m_view;
    std::unique_ptr<EditorContent> m_content;
    std::unique_ptr<EditorToolbar> m_toolbar;
};

void measure(int pages, int rounds)
{
    const Website site = bench::bigSite(pages);
    std::vector<double> checks;
    QList<SiteIssue> issues;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer clock;
        clock.start();
        issues = reviewIssues(site);
        checks.push_back(double(clock.nsecsElapsed()) / 1e9);
    }
    std::vector<double> afterKey;
    {
        SiteCheckCache cache;
        const CancellationToken token;
        Website edited = site;
        cache.review(edited, token, 1);
        for (int round = 0; round < rounds; ++round) {
            Page& page = edited.pages[pages / 2];
            page.title += u'x';
            const double start = threadSeconds();
            const QList<SiteIssue> kept = cache.review(edited, token, 1);
            afterKey.push_back(threadSeconds() - start);
            if (kept.size() != issues.size())
                std::fprintf(stderr, "the kept findings differ from a whole check's\n");
        }
    }
    std::vector<double> sheets;
    std::vector<double> stalls;
    {
        CheckingWindow window(site);
        for (int round = 0; round < rounds; ++round) {
            const SheetFigure figure = window.openSheet();
            sheets.push_back(figure.seconds);
            stalls.push_back(figure.longestStall);
        }
    }
    std::printf(
        "%5d pages: %lld findings (digest %s); check %.3f s; after a key in one page %.2f ms of processor; "
        "command to sheet %.3f s, longest stall %.3f s\n",
        pages, qlonglong(issues.size()), digestOf(site, issues).constData(), median(checks),
        median(afterKey) * 1000, median(sheets), median(stalls));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("bench_editor_site_check"));
    std::vector<int> pageCounts;
    int rounds = 3;
    for (const QString& argument : app.arguments().mid(1)) {
        if (argument.startsWith(QStringLiteral("ROUNDS=")))
            rounds = std::max(1, argument.mid(7).toInt());
        else
            pageCounts.push_back(argument.toInt());
    }
    if (pageCounts.empty())
        pageCounts = {100, 1000, 5000};
    for (const int pages : pageCounts)
        measure(pages, rounds);
    return 0;
}
