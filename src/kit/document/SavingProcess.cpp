#include "document/SavingProcess.h"

#include "common/Sha256.h"

#include <QFile>
#include <QSysInfo>

#include <cerrno>
#include <csignal>
#include <unistd.h>

namespace tovalen {

namespace {

// Field 22 of /proc/PID/stat; the process's name before it may hold spaces and ")".
std::optional<quint64> startedTicks(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray text = stat.readAll();
    const qsizetype nameEnd = text.lastIndexOf(')');
    if (nameEnd < 0)
        return std::nullopt;
    const QList<QByteArray> fields = text.mid(nameEnd + 2).split(' ');
    // The fields after the name start at the third.
    constexpr int startTimeAfterName = 22 - 3;
    bool ok = false;
    const quint64 ticks = fields.size() > startTimeAfterName ? fields[startTimeAfterName].toULongLong(&ok) : 0;
    return ok ? std::optional(ticks) : std::nullopt;
}

// The system asks that its machine and boot ids be kept from others: a record, which
// another user or machine may read, holds only a digest of them made for this use.
QByteArray privateDigest(const QByteArray& id)
{
    return id.isEmpty() ? QByteArray() : sha256(QByteArray(QByteArray("tovalen-save-record:") + id)).toHex().left(32);
}

bool processExists(qint64 pid)
{
    return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

} // namespace

SavingProcess SavingProcess::current()
{
    const qint64 pid = ::getpid();
    return SavingProcess{privateDigest(QSysInfo::machineUniqueId()), QSysInfo::machineHostName().toUtf8(),
                         privateDigest(QSysInfo::bootUniqueId()), pid, startedTicks(pid).value_or(0)};
}

SavingProcess::State SavingProcess::state() const
{
    const SavingProcess here = current();
    if (machine != here.machine || hostName != here.hostName)
        return State::Unknown;
    // A machine that started again since has ended every process of before; where it
    // cannot say which boot it is in, the process itself is asked.
    if (!boot.isEmpty() && !here.boot.isEmpty() && boot != here.boot)
        return State::Ended;
    if (pid == here.pid)
        return State::Running;
    if (!processExists(pid))
        return State::Ended;
    const std::optional<quint64> startedNow = startedTicks(pid);
    return started != 0 && startedNow && *startedNow != started ? State::Ended : State::Running;
}

QByteArray SavingProcess::text() const
{
    return machine.toBase64() + ' ' + hostName.toBase64() + ' ' + boot.toBase64() + ' ' +
           QByteArray::number(pid) + ' ' + QByteArray::number(started);
}

std::optional<SavingProcess> SavingProcess::fromText(const QList<QByteArray>& words)
{
    if (words.size() != 5)
        return std::nullopt;
    bool pidOk = false;
    bool startedOk = false;
    SavingProcess process{QByteArray::fromBase64(words[0]), QByteArray::fromBase64(words[1]),
                          QByteArray::fromBase64(words[2]), words[3].toLongLong(&pidOk),
                          words[4].toULongLong(&startedOk)};
    if (!pidOk || !startedOk || process.pid <= 0 || process.hostName.isEmpty())
        return std::nullopt;
    return process;
}

} // namespace tovalen
