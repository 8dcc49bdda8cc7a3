#include "common/IdleProcessors.h"

#include <QFile>
#include <QThread>

#include <algorithm>

namespace tovalen {

namespace {

// The threads that are running or ready to run on the whole machine, this one among
// them: the fourth field of /proc/loadavg ("running/total"). None where it cannot be read.
int runnableThreads()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = file.readLine().split(' ');
    if (fields.size() < 4)
        return 0;
    return fields[3].split('/').first().toInt();
}

} // namespace

int idleProcessors()
{
    const int usable = std::max(1, QThread::idealThreadCount());
    const int others = std::max(0, runnableThreads() - 1);
    return std::clamp(usable - others, 1, usable);
}

int threadsFor(int requested)
{
    return requested > 0 ? requested : idleProcessors();
}

} // namespace tovalen
