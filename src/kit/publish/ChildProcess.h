#pragma once

#include "common/UniqueFd.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <chrono>
#include <sys/types.h>

namespace tovalen {

// One run of a transfer program, started with exactly the environment given and a
// pipe on its standard input. The child leads a process group of its own, so that
// signals also reach the helpers it starts (ssh, askpass). Whatever happens, the
// child has been reaped when the object is gone: a child that ignores the polite
// termination request is killed after a grace period. A child never outlives the
// application: it is killed when the application ends, however it ends.
class ChildProcess
{
public:
    struct Exit
    {
        bool signalled = false;
        int value = 0; // the exit status, or the signal number when signalled

        bool isSuccess() const { return !signalled && value == 0; }
        // The status as a caller reports it: a signal shows as 128 + its number,
        // as shells report it, so it is never mistaken for success.
        int statusCode() const { return signalled ? 128 + value : value; }
    };

    static constexpr std::chrono::seconds terminationGrace{3};

    // Starts the program. outputFd and errorFd receive its standard output and
    // error; -1 means the null device. Throws FileError when it cannot be started.
    static ChildProcess launch(const QString& executable, const QStringList& arguments,
                               const QStringList& environment, int outputFd, int errorFd);

    ChildProcess(ChildProcess&& other) noexcept;
    ChildProcess& operator=(ChildProcess&&) = delete;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess();

    pid_t pid() const { return m_pid; }

    // Writes everything to the child's standard input and closes it. Throws
    // FileError when the child has gone (no SIGPIPE: it is ignored in this process).
    void writeInputAndClose(const QByteArray& bytes);

    // Reaps the child when it has exited; never blocks.
    bool isRunning();
    // Waits until the child exits or the time is up, whichever comes first, so a
    // quick child costs no fixed polling delay. True when it has exited.
    bool waitForExit(std::chrono::milliseconds limit);
    Exit exit() const { return m_exit; }

    // Sends the termination request to the child's group when it is still running.
    void terminate();

    // Sends the termination request, waits up to the grace period, then kills the
    // group and waits until the child has been reaped.
    void terminateAndReap();

private:
    ChildProcess(pid_t pid, UniqueFd input) : m_pid(pid), m_input(std::move(input)) {}

    pid_t m_pid = -1;
    UniqueFd m_input;
    UniqueFd m_exitSignal;
    bool m_reaped = false;
    Exit m_exit;
};

} // namespace tovalen
