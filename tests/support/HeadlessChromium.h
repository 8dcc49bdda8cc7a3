#pragma once

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

namespace tovalen::test {

// Starts headless Chromium to save a screenshot of `address` at `window` into
// `shotPath`, with a private profile under `scratchFolder` and no network chatter.
// The caller waits for the process and reads its exit code and output.
inline void startChromiumScreenshot(QProcess& browser, const QString& chromium, const QString& address,
                                    QSize window, const QString& shotPath, const QString& scratchFolder)
{
    browser.setProcessChannelMode(QProcess::MergedChannels);
    browser.start(chromium,
                  {QStringLiteral("--headless"), QStringLiteral("--no-sandbox"),
                   QStringLiteral("--disable-gpu"), QStringLiteral("--no-first-run"),
                   QStringLiteral("--disable-background-networking"),
                   QStringLiteral("--disable-component-update"), QStringLiteral("--disable-sync"),
                   QStringLiteral("--hide-scrollbars"), u"--user-data-dir=" + scratchFolder + u"/profile",
                   QStringLiteral("--window-size=%1,%2").arg(window.width()).arg(window.height()),
                   u"--screenshot=" + shotPath, address});
}

// The page `html` as headless Chromium draws it in a `window`-sized window; a null
// image, with the browser's output in `failure`, when it cannot be had.
inline QImage chromiumScreenshotOf(const QString& chromium, const QString& html, QSize window,
                                   QString& failure)
{
    QTemporaryDir scratch;
    QFile page(scratch.filePath(QStringLiteral("index.html")));
    if (!page.open(QIODevice::WriteOnly) || page.write(html.toUtf8()) < 0) {
        failure = page.errorString();
        return {};
    }
    page.close();
    const QString shotPath = scratch.filePath(QStringLiteral("shot.png"));
    QProcess browser;
    startChromiumScreenshot(browser, chromium, QUrl::fromLocalFile(page.fileName()).toString(), window,
                            shotPath, scratch.path());
    if (!browser.waitForFinished(180000) || browser.exitStatus() != QProcess::NormalExit ||
        browser.exitCode() != 0) {
        failure = QString::fromUtf8(browser.readAll());
        return {};
    }
    return QImage(shotPath);
}

} // namespace tovalen::test
