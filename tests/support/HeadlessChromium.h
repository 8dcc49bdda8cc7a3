#pragma once

#include <QProcess>
#include <QSize>
#include <QString>
#include <QStringList>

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

} // namespace tovalen::test
