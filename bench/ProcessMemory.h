#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace tovalen::bench {

// A memory figure of this process from /proc/self/status, in KiB: "VmRSS" for the
// resident memory now, "VmHWM" for its peak so far; -1 when it cannot be read.
inline qint64 processMemoryKiB(const QByteArray& key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = key + ':';
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

} // namespace tovalen::bench
