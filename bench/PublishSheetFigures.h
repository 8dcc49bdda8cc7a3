#pragma once

// The "Publish Website" sheet of big-site-application-figures, measured from outside
// the real application with the places of bench/PublishSheetPlaces.h, each with the
// longest time the window took to answer a _NET_WM_PING sent every 10 ms meanwhile:
// - open: from the click on "Publish Website…" in the Publish menu to the sheet drawn;
//   the pings until the sheet has come to rest (its preparation ended);
// - a key in its Password field (median of five): from the press to the field drawn anew;
// - "Force Upload All Files": from the click to the sheet drawn anew, the pings until it
//   rests (the switch is then turned off again);
// - a publish: from the click on "Publish Now" (and "Publish Anyway" when the website has
//   findings) to the last file stored on a loopback FTP server (pyftpdlib, the tests'
//   tests/integration/publish_ftp_server.py), with a history of this computer written
//   beforehand in the process's home that matches every staged file but 500.
// Include after Qt's headers: Xlib's macros break them.
#include "WindowPlaces.h"

#include "PixelRect.h"
#include "ProcessWindows.h"
#include "WindowAtRest.h"
#include "WindowPingWatch.h"
#include "XFakeInput.h"
#include "XScreenReader.h"

#include "common/CancellationToken.h"
#include "model/Website.h"
#include "publish/PublishFiles.h"
#include "publish/PublishHistory.h"
#include "publish/PublishStaging.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <X11/keysym.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <vector>

namespace tovalen::bench {

struct PublishSheetFigures
{
    double openSeconds = -1;
    double openStall = -1;     // ms, until the prepared sheet rests
    double preparedSeconds = -1;
    double keyMilliseconds = -1; // median of the keys
    double keyStall = -1;        // ms, the longest of the keys
    double forceMilliseconds = -1;
    double forceStall = -1;
    double publishSeconds = -1;
    double publishStall = -1;
    double publishStallAt = -1; // s from the click to the ping that waited longest
    double publishedFiles = -1;
};

// The loopback FTP server that the generated sites publish to.
class PublishServer
{
public:
    static constexpr char password[] = "aaaaa";

    PublishServer()
    {
        const QString key = m_folder.filePath(QStringLiteral("server.key"));
        const QString certificate = m_folder.filePath(QStringLiteral("server.pem"));
        // The server's listeners of FTPS need a certificate, though only plain FTP is used.
        QProcess openssl;
        openssl.setStandardOutputFile(QProcess::nullDevice());
        openssl.setStandardErrorFile(QProcess::nullDevice());
        openssl.start(QStringLiteral("openssl"),
                      {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                       QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-keyout"), key,
                       QStringLiteral("-out"), certificate, QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                       QStringLiteral("-days"), QStringLiteral("1")});
        if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0) {
            std::fprintf(stderr, "openssl made no certificate: no publish measured\n");
            return;
        }
        QDir(m_folder.path()).mkpath(QStringLiteral("home/site"));
        // Its log of every session goes nowhere: the commands it took are in `log()`.
        m_process.setStandardErrorFile(QProcess::nullDevice());
        m_process.start(QStringLiteral("/usr/bin/python3"),
                        {QStringLiteral(TOVALEN_SOURCE_DIR "/tests/integration/publish_ftp_server.py"), log(),
                         m_folder.filePath(QStringLiteral("home")), QStringLiteral("web"), certificate, key});
        m_process.write(QByteArray(password) + "\n");
        while (!m_process.canReadLine() && m_process.waitForReadyRead(20000)) {
        }
        const QList<QByteArray> words = m_process.readLine().trimmed().split(' ');
        if (words.size() == 5 && words[0] == "ports")
            m_port = words[1].toInt();
        else
            std::fprintf(stderr, "the FTP server did not start: no publish measured\n");
    }
    ~PublishServer()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished();
    }
    PublishServer(const PublishServer&) = delete;
    PublishServer& operator=(const PublishServer&) = delete;

    bool usable() const { return m_port > 0; }
    PublishingConnection connection() const
    {
        PublishingConnection connection(QStringLiteral("ftp"));
        connection.host = QStringLiteral("127.0.0.1");
        connection.port = m_port;
        connection.username = QStringLiteral("web");
        connection.remoteFolder = QStringLiteral("site");
        return connection;
    }
    // Puts the files of a staged website where the server serves the connection's
    // folder, as a site published before holds them: a backup before the upload then
    // has remote copies to fetch.
    bool holdPublished(const QString& staged) const
    {
        const QString site = m_folder.filePath(QStringLiteral("home/site"));
        QDir(site).removeRecursively();
        return QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-r"), staged, site}) == 0;
    }
    // Files stored so far.
    int stored() const
    {
        QFile file(log());
        if (!file.open(QIODevice::ReadOnly))
            return 0;
        int count = 0;
        for (const QByteArray& line : file.readAll().split('\n'))
            count += line.startsWith("STOR ") ? 1 : 0;
        return count;
    }

private:
    QString log() const { return m_folder.filePath(QStringLiteral("log")); }

    QTemporaryDir m_folder;
    QProcess m_process;
    int m_port = 0;
};

// A history of this computer for `site`'s destination that matches every file its
// publish stages but `changed` of them, spread over the list; `server`, when given,
// holds every staged file.
struct PublishHistoryToWrite
{
    PublishHistoryMap history;
    int changed = 0;
};

inline PublishHistoryToWrite historyWithChangedFiles(const Website& site, int changed,
                                                     const PublishServer* server = nullptr)
{
    PublishHistoryToWrite result;
    const PublishStaging::Result staged =
        PublishStaging::run(site, PublishStaging::rendererExport(), CancellationToken());
    if (server && !server->holdPublished(staged.folder))
        std::fprintf(stderr, "the server's folder could not be filled\n");
    QDir(staged.folder).removeRecursively();
    const qsizetype count = staged.files.size();
    result.changed = int(std::min<qsizetype>(changed, count));
    for (qsizetype index = 0; index < count; ++index) {
        const PublishFile& file = staged.files[index];
        const bool isChanged = result.changed > 0 && index * result.changed / count !=
                                                         (index + 1) * result.changed / count;
        result.history.insert(file.path, isChanged ? QString(64, u'0') : file.digest);
    }
    return result;
}

// Writes `history` where process `pid` reads it: below its XDG_DATA_HOME.
inline bool writeHistoryOf(long pid, const PublishHistoryMap& history, const PublishingConnection& connection)
{
    QFile environ(QStringLiteral("/proc/%1/environ").arg(pid));
    if (!environ.open(QIODevice::ReadOnly))
        return false;
    QByteArray dataHome;
    for (const QByteArray& entry : environ.readAll().split('\0'))
        if (entry.startsWith("XDG_DATA_HOME="))
            dataHome = entry.mid(14);
    if (dataHome.isEmpty())
        return false;
    const QByteArray own = qgetenv("XDG_DATA_HOME");
    const bool hadOwn = qEnvironmentVariableIsSet("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", dataHome);
    PublishHistory::save(history, connection);
    if (hadOwn)
        qputenv("XDG_DATA_HOME", own);
    else
        qunsetenv("XDG_DATA_HOME");
    return true;
}

namespace publishsheet {

constexpr qint64 longestMilliseconds = 600000;

inline double since(const QElapsedTimer& clock)
{
    return double(clock.nsecsElapsed()) / 1e6;
}

template <typename Accept>
std::optional<ShownWindow> waitForWindow(Display* display, long pid, const QElapsedTimer& clock, Accept accept)
{
    while (clock.elapsed() < longestMilliseconds) {
        for (const ShownWindow& shown : shownWindowsOf(display, pid))
            if (accept(shown))
                return shown;
        QThread::msleep(1);
    }
    return std::nullopt;
}

inline bool titled(Display* display, Window window, const char* title)
{
    return windowTitle(display, window).rfind(title, 0) == 0;
}

inline void pressKey(Display* display, const XFakeInput& input, KeySym key)
{
    input.pressKey(display, key);
    input.releaseKey(display, key);
    XSync(display, False);
}

// Milliseconds from now until `reader` shows other pixels than `before`; -1 in none.
inline double untilChanged(XScreenReader& reader, const std::vector<std::uint32_t>& before,
                           const QElapsedTimer& clock)
{
    std::vector<std::uint32_t> pixels;
    while (clock.elapsed() < longestMilliseconds) {
        reader.read(pixels);
        if (pixels != before)
            return since(clock);
    }
    return -1;
}

inline double stallOf(WindowPingWatch& pings)
{
    pings.stop();
    return pings.usable() && pings.answers() > 0 ? pings.longestWaitMilliseconds() : -1;
}

inline PixelRect within(const PixelRect& part, const PixelRect& sheet)
{
    return part.movedBy(sheet.x, sheet.y);
}

} // namespace publishsheet

// Measures the sheet in the application `pid` whose document window `window` is shown
// at `shown`; the "Check Website" sheet, if open, is closed first. Leaves out what it
// could not see.
inline void measurePublishSheet(Display* display, const XFakeInput& input, long pid, Window window,
                                const PixelRect& shown, const WindowPlaces& places, const PublishServer& server,
                                const PublishHistoryToWrite& history, PublishSheetFigures& figures)
{
    using namespace publishsheet;
    if (!server.usable() || !places.contains(QStringLiteral("publishItem")))
        return;
    QElapsedTimer clock;
    clock.start();
    for (const ShownWindow& open : shownWindowsOf(display, pid))
        if (titled(display, open.id, "Check Website"))
            pressKey(display, input, XK_Escape);
    while (clock.elapsed() < 10000) {
        const std::vector<ShownWindow> windows = shownWindowsOf(display, pid);
        if (std::none_of(windows.begin(), windows.end(),
                         [&](const ShownWindow& open) { return titled(display, open.id, "Check Website"); }))
            break;
        QThread::msleep(5);
    }
    if (!writeHistoryOf(pid, history.history, server.connection())) {
        std::fprintf(stderr, "could not write the publish history\n");
        return;
    }
    QThread::msleep(500);

    // Open the sheet from the Publish menu.
    const PixelRect publish = places.value(QStringLiteral("publish")).movedBy(shown.x, shown.y);
    const PixelRect item = places.value(QStringLiteral("publishItem"));
    input.clickAt(display, publish.x + publish.width / 2, publish.y + publish.height / 2);
    clock.restart();
    const std::optional<ShownWindow> menu = waitForWindow(display, pid, clock, [&](const ShownWindow& candidate) {
        return candidate.id != window && candidate.rect.height >= item.y + item.height;
    });
    if (!menu) {
        std::fprintf(stderr, "the Publish menu did not open\n");
        return;
    }
    QThread::msleep(300);
    input.moveTo(display, menu->rect.x + item.x + item.width / 2, menu->rect.y + item.y + item.height / 2);
    XSync(display, False);
    QThread::msleep(200);
    std::optional<ShownWindow> sheet;
    {
        WindowPingWatch pings(window);
        QThread::msleep(50);
        clock.restart();
        input.click(display);
        XSync(display, False);
        sheet = waitForWindow(display, pid, clock, [&](const ShownWindow& candidate) {
            return titled(display, candidate.id, "Publish Website");
        });
        if (!sheet) {
            std::fprintf(stderr, "the publish sheet did not show\n");
            return;
        }
        XScreenReader reader(display, sheet->rect);
        std::vector<std::uint32_t> pixels;
        for (reader.read(pixels);
             std::all_of(pixels.begin(), pixels.end(), [&](std::uint32_t pixel) { return pixel == pixels[0]; });
             reader.read(pixels)) {
            if (clock.elapsed() > longestMilliseconds)
                return;
        }
        figures.openSeconds = since(clock) / 1000;
        // The preparing indicator moves until the preparation has ended.
        waitUntilStill(reader, 1000, clock, longestMilliseconds);
        figures.preparedSeconds = (since(clock) - 1000) / 1000;
        figures.openStall = stallOf(pings);
    }
    // The sheet as it is now: its size follows its content.
    const auto sheetNow = [&]() -> std::optional<ShownWindow> {
        for (const ShownWindow& open : shownWindowsOf(display, pid))
            if (open.id == sheet->id)
                return open;
        return std::nullopt;
    };
    sheet = sheetNow();
    if (!sheet)
        return;

    // Keys in the Password field.
    const PixelRect password = within(places.value(QStringLiteral("publishPassword")), sheet->rect);
    input.clickAt(display, password.x + password.width / 2, password.y + password.height / 2);
    {
        XScreenReader field(display, password);
        QElapsedTimer still;
        still.start();
        waitUntilStill(field, 500, still, 10000);
        std::vector<double> keys;
        double stall = -1;
        for (int key = 0; key < int(sizeof(PublishServer::password)) - 1; ++key) {
            const std::vector<std::uint32_t> before = field.read();
            WindowPingWatch pings(window);
            QThread::msleep(50);
            clock.restart();
            input.pressKey(display, XK_a);
            XSync(display, False);
            keys.push_back(untilChanged(field, before, clock));
            input.releaseKey(display, XK_a);
            XSync(display, False);
            QElapsedTimer after;
            after.start();
            waitUntilStill(field, 300, after, 10000);
            stall = std::max(stall, stallOf(pings));
        }
        std::sort(keys.begin(), keys.end());
        figures.keyMilliseconds = keys[keys.size() / 2];
        figures.keyStall = stall;
    }

    // "Force Upload All Files" on, and off again.
    const PixelRect uploadAll = within(places.value(QStringLiteral("publishUploadAll")), sheet->rect);
    {
        XScreenReader whole(display, sheet->rect);
        input.moveTo(display, uploadAll.x + 6, uploadAll.y + uploadAll.height / 2);
        XSync(display, False);
        QThread::msleep(200);
        const std::vector<std::uint32_t> before = whole.read();
        WindowPingWatch pings(window);
        QThread::msleep(50);
        clock.restart();
        input.click(display);
        XSync(display, False);
        figures.forceMilliseconds = untilChanged(whole, before, clock);
        waitUntilStill(whole, 1000, clock, longestMilliseconds);
        figures.forceStall = stallOf(pings);
        input.click(display);
        XSync(display, False);
        QElapsedTimer after;
        after.start();
        waitUntilStill(whole, 1000, after, longestMilliseconds);
    }

    // Publish the changed files.
    sheet = sheetNow();
    if (!sheet)
        return;
    const PixelRect now = places.value(QStringLiteral("publishNow"));
    const int tabs = places.value(QStringLiteral("publishAnywayTabs")).x;
    const int storedBefore = server.stored();
    input.moveTo(display, sheet->rect.x + sheet->rect.width - now.x + now.width / 2,
                 sheet->rect.y + sheet->rect.height - now.y + now.height / 2);
    XSync(display, False);
    QThread::msleep(200);
    WindowPingWatch pings(window);
    QThread::msleep(50);
    clock.restart();
    const double clickedAt = pings.elapsedMilliseconds();
    input.click(display);
    XSync(display, False);
    if (tabs > 0) {
        const std::optional<ShownWindow> alert = waitForWindow(display, pid, clock, [&](const ShownWindow& candidate) {
            return candidate.id != sheet->id && titled(display, candidate.id, "Publish Website");
        });
        if (!alert) {
            std::fprintf(stderr, "the confirmation did not show\n");
            return;
        }
        QThread::msleep(300);
        for (int tab = 1; tab < tabs; ++tab)
            pressKey(display, input, XK_Tab);
        pressKey(display, input, XK_space);
    }
    double lastStored = -1;
    int stored = storedBefore;
    QElapsedTimer quiet;
    quiet.start();
    while (clock.elapsed() < longestMilliseconds) {
        const int count = server.stored();
        if (count != stored) {
            stored = count;
            lastStored = since(clock);
            quiet.restart();
        }
        if (stored - storedBefore >= history.changed || (stored > storedBefore && quiet.elapsed() > 5000))
            break;
        QThread::msleep(2);
    }
    QThread::msleep(500);
    figures.publishStall = stallOf(pings);
    if (figures.publishStall >= 0)
        figures.publishStallAt = (pings.longestWaitSentMilliseconds() - clickedAt) / 1000;
    figures.publishedFiles = stored - storedBefore;
    figures.publishSeconds = lastStored < 0 ? -1 : lastStored / 1000;
}

// One round's figures on a line of their own.
inline void printPublishSheetRound(const PublishSheetFigures& f)
{
    std::printf(
        "    publish sheet: open %.2f s (ping %.0f ms), password key %.1f ms (ping %.0f ms), "
        "Force Upload %.1f ms (ping %.0f ms), publish %.2f s of %.0f files (ping %.0f ms, sent %.2f s "
        "after the click)\n",
        f.openSeconds, f.openStall, f.keyMilliseconds, f.keyStall, f.forceMilliseconds, f.forceStall,
        f.publishSeconds, f.publishedFiles, f.publishStall, f.publishStallAt);
    std::fflush(stdout);
}

// The table of one size: the median of the rounds of each build.
inline void printPublishSheetTable(const QString& title, const std::vector<QString>& builds,
                                   const std::map<QString, std::vector<PublishSheetFigures>>& results)
{
    struct Row
    {
        const char* name;
        double PublishSheetFigures::*field;
        const char* format;
        const char* goal;
    };
    static const Row rows[] = {
        {"publish sheet: item to drawn s", &PublishSheetFigures::openSeconds, " %10.2f", ""},
        {"  longest ping unanswered ms", &PublishSheetFigures::openStall, " %10.0f", "<= 100 ms"},
        {"  item to prepared, at rest s", &PublishSheetFigures::preparedSeconds, " %10.2f", ""},
        {"password key ms (median of 5)", &PublishSheetFigures::keyMilliseconds, " %10.1f",
         "same at every size"},
        {"  longest ping unanswered ms", &PublishSheetFigures::keyStall, " %10.0f", "<= 100 ms"},
        {"Force Upload click ms", &PublishSheetFigures::forceMilliseconds, " %10.1f", ""},
        {"  longest ping unanswered ms", &PublishSheetFigures::forceStall, " %10.0f", "<= 100 ms"},
        {"publish: click to last file s", &PublishSheetFigures::publishSeconds, " %10.2f", ""},
        {"  files stored", &PublishSheetFigures::publishedFiles, " %10.0f", ""},
        {"  longest ping unanswered ms", &PublishSheetFigures::publishStall, " %10.0f", "<= 100 ms"},
        {"    sent s after the click", &PublishSheetFigures::publishStallAt, " %10.2f", ""},
    };
    std::printf("\n%-34s", qPrintable(title));
    for (const QString& build : builds)
        std::printf(" %10s", qPrintable(build.left(10)));
    std::printf("   goal\n");
    for (const Row& row : rows) {
        std::printf("%-34s", row.name);
        for (const QString& build : builds) {
            std::vector<double> values;
            if (const auto found = results.find(build); found != results.end())
                for (const PublishSheetFigures& figures : found->second)
                    if (figures.*(row.field) >= 0)
                        values.push_back(figures.*(row.field));
            std::sort(values.begin(), values.end());
            if (values.empty())
                std::printf(" %10s", "-");
            else
                std::printf(row.format, values[values.size() / 2]);
        }
        std::printf("   %s\n", row.goal);
    }
    std::fflush(stdout);
}

} // namespace tovalen::bench
