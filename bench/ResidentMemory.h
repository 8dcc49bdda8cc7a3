#pragma once

#include <QFile>
#include <QtGlobal>

#include <malloc.h>

namespace tovalen::bench {

// The process's resident memory in KiB, after handing freed heap back; -1 when unknown.
inline qint64 residentKiB()
{
    malloc_trim(0);
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

} // namespace tovalen::bench
