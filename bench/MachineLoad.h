#pragma once

// The machine's load printed beside a benchmark's figures, before and after them: a
// figure taken on a busy machine says so.
#include <QByteArray>
#include <QProcess>
#include <QString>

#include <cstdio>

namespace tovalen::bench {

// What uptime says, after "load WHEN: ".
inline void printLoad(const char* when)
{
    QProcess uptime;
    uptime.start(QStringLiteral("uptime"), {});
    uptime.waitForFinished();
    std::printf("load %s: %s", when, uptime.readAllStandardOutput().constData());
    std::fflush(stdout);
}

} // namespace tovalen::bench
