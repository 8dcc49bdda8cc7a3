#pragma once

// Memory figures of a process and of every process below it (the web engine's
// helpers), read from /proc: the proportional share (PSS), which counts a page shared
// by several processes once in all, beside the resident memory of ProcessMemory.h.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QList>
#include <QString>

namespace tovalen::bench {

// `pid` and the processes below it.
inline QList<qint64> processTree(qint64 pid)
{
    QHash<qint64, QList<qint64>> children;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state ppid ...": the name may hold spaces, the fields after it none.
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1)
            children[fields[1].toLongLong()].append(entry.toLongLong());
    }
    QList<qint64> tree;
    QList<qint64> pending{pid};
    while (!pending.isEmpty()) {
        const qint64 process = pending.takeLast();
        tree.append(process);
        pending += children.value(process);
    }
    return tree;
}

// The "Pss" of /proc/PID/smaps_rollup in KiB; 0 when it cannot be read.
inline qint64 proportionalKiB(qint64 pid)
{
    QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    if (!rollup.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : rollup.readAll().split('\n')) {
        if (line.startsWith("Pss:"))
            return line.mid(4).trimmed().split(' ').first().toLongLong();
    }
    return 0;
}

inline qint64 processTreeProportionalKiB(qint64 pid)
{
    qint64 total = 0;
    for (const qint64 process : processTree(pid))
        total += proportionalKiB(process);
    return total;
}

// A field of /proc/PID/io ("wchar", "write_bytes"...), -1 when it cannot be read.
inline qint64 processIoCount(qint64 pid, const QByteArray& key)
{
    QFile io(QStringLiteral("/proc/%1/io").arg(pid));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = key + ':';
    for (const QByteArray& line : io.readAll().split('\n')) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().toLongLong();
    }
    return -1;
}

} // namespace tovalen::bench
