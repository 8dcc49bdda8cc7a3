#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <optional>

namespace tovalen {

// The process that runs a save, as its record names it: the machine, the boot of that
// machine and the process within it. A lock is only seen by the machine that holds it
// (two machines on one shared folder do not see each other's), so whether a save still
// runs is told from the process itself, and only on the machine it ran on.
struct SavingProcess
{
    // From the system's machine id and host name: a clone or a renamed machine is
    // another machine, whose saves are never judged from here.
    QByteArray machine;
    QByteArray hostName;
    QByteArray boot;
    qint64 pid = 0;
    // When the process started, in the system's ticks since boot: a process number
    // given again to a newer process is not the save's. 0 where it cannot be read.
    quint64 started = 0;

    static SavingProcess current();

    enum class State
    {
        // This process, or one of this machine that lives on.
        Running,
        // Of this machine, and ended: what it left may be settled.
        Ended,
        // Of another machine: nobody here can tell, so it is taken to run.
        Unknown,
    };
    State state() const;

    // One line's words, without the line's key: "MACHINE HOST BOOT PID STARTED".
    QByteArray text() const;
    static std::optional<SavingProcess> fromText(const QList<QByteArray>& words);

    bool operator==(const SavingProcess&) const = default;
};

} // namespace tovalen
