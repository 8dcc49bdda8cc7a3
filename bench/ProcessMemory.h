#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QList>
#include <QString>

#include <algorithm>

namespace tovalen::bench {

// The number after "KEY:" in a file of /proc made of such lines (a unit after it left
// out), -1 when it cannot be read.
inline qint64 procFileNumber(const QString& path, const QByteArray& key)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = key + ':';
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

// A memory figure of this process from /proc/self/status, in KiB: "VmRSS" for the
// resident memory now, "VmHWM" for its peak so far; -1 when it cannot be read.
inline qint64 processMemoryKiB(const QByteArray& key, const QString& process = QStringLiteral("self"))
{
    return procFileNumber(QStringLiteral("/proc/%1/status").arg(process), key);
}

// Process `pid` and every process below it (such as the web engine's helpers).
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

// The resident memory of process `pid` and of every process below it, in KiB.
inline qint64 processTreeResidentKiB(qint64 pid)
{
    qint64 total = 0;
    for (const qint64 process : processTree(pid))
        total += std::max<qint64>(0, processMemoryKiB("VmRSS", QString::number(process)));
    return total;
}

// The proportional set size of process `pid` and of every process below it, in KiB:
// pages shared between them (the libraries the web engine's helpers share with the
// application) are counted once in all, not once in each. A process that ended while
// the tree was read counts nothing; -1 when not even `pid` can be read.
inline qint64 processTreeProportionalKiB(qint64 pid)
{
    qint64 total = 0;
    for (const qint64 process : processTree(pid)) {
        QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(process));
        if (!rollup.open(QIODevice::ReadOnly)) {
            if (process == pid)
                return -1;
            continue;
        }
        for (const QByteArray& line : rollup.readAll().split('\n')) {
            if (line.startsWith("Pss:"))
                total += line.mid(4).trimmed().split(' ').first().toLongLong();
        }
    }
    return total;
}

// A field of /proc/PID/io ("wchar", "write_bytes"...), -1 when it cannot be read.
inline qint64 processIoCount(qint64 pid, const QByteArray& key)
{
    return procFileNumber(QStringLiteral("/proc/%1/io").arg(pid), key);
}

} // namespace tovalen::bench
