#include "common/IdleProcessors.h"

#include <QFile>
#include <QThread>

#include <algorithm>

#include <unistd.h>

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

int burstThreads(int allowed, int online, int othersRunnable)
{
    allowed = std::max(1, allowed);
    online = std::max(allowed, online);
    const qint64 others = std::max(0, othersRunnable);
    // Rounded up: one other thread on a machine of many processors may be on ours.
    const int othersOnAllowed = int((others * allowed + online - 1) / online);
    const int atLeast = (allowed + 1) / 2;
    return std::clamp(allowed - othersOnAllowed, atLeast, allowed);
}

int idleProcessors()
{
    // Qt counts the processors of this process's affinity mask.
    const int allowed = QThread::idealThreadCount();
    const int online = int(sysconf(_SC_NPROCESSORS_ONLN));
    return burstThreads(allowed, online, runnableThreads() - 1);
}

int threadsFor(int requested)
{
    return requested > 0 ? requested : idleProcessors();
}

} // namespace tovalen
