#pragma once

#include "common/UniqueFd.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace tovalen {

// Ends the process when a stop signal finds the event loop too busy to take it: a
// window caught in a loop of its own must neither keep a session from logging out
// nor need SIGKILL, which would leave the copies of the user's images behind.
//
// A signal handler wakes it by writing the signal's number into its pipe. If the
// event loop has not answered within the limit, its own thread runs `beforeEnd`
// (work that is safe beside a main thread that carries on) and ends the process by
// the signal's default action: nothing is saved, nothing else runs.
class StopSignalWatchdog
{
public:
    StopSignalWatchdog(std::chrono::milliseconds limit, std::function<void()> beforeEnd);
    ~StopSignalWatchdog();
    StopSignalWatchdog(const StopSignalWatchdog&) = delete;
    StopSignalWatchdog& operator=(const StopSignalWatchdog&) = delete;

    // Where a signal handler writes the signal's number (one byte, never blocking);
    // -1 when the watchdog could not start.
    int wakeDescriptor() const { return m_thread.joinable() ? m_writeEnd.get() : -1; }
    // The event loop has taken the signal: the process winds down as usual.
    void answered();

private:
    void watch();
    // The signal that woke the watchdog; none when it is asked to stop.
    std::optional<int> awaitSignal();
    [[noreturn]] static void endBy(int signal);

    const std::chrono::milliseconds m_limit;
    const std::function<void()> m_beforeEnd;
    UniqueFd m_readEnd;
    UniqueFd m_writeEnd;
    std::mutex m_mutex;
    std::condition_variable m_condition;
    bool m_answered = false;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace tovalen
