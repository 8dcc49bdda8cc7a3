#include "shell/StopSignalWatchdog.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <system_error>
#include <unistd.h>

namespace tovalen {

namespace {

// Written by the destructor: not a signal's number.
constexpr unsigned char stopByte = 0;

} // namespace

StopSignalWatchdog::StopSignalWatchdog(std::chrono::milliseconds limit, std::function<void()> beforeEnd)
    : m_limit(limit), m_beforeEnd(std::move(beforeEnd))
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return;
    m_readEnd.reset(ends[0]);
    m_writeEnd.reset(ends[1]);
    // A signal handler must never wait; the watchdog thread does, on the read end.
    ::fcntl(m_writeEnd.get(), F_SETFL, ::fcntl(m_writeEnd.get(), F_GETFL) | O_NONBLOCK);
    try {
        m_thread = std::thread(&StopSignalWatchdog::watch, this);
    } catch (const std::system_error&) {
        // Without the thread the signals still reach the event loop, as before.
    }
}

StopSignalWatchdog::~StopSignalWatchdog()
{
    if (!m_thread.joinable())
        return;
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_condition.notify_all();
    [[maybe_unused]] const ssize_t written = ::write(m_writeEnd.get(), &stopByte, 1);
    m_thread.join();
}

void StopSignalWatchdog::answered()
{
    {
        const std::lock_guard lock(m_mutex);
        m_answered = true;
    }
    m_condition.notify_all();
}

std::optional<int> StopSignalWatchdog::awaitSignal()
{
    unsigned char byte = stopByte;
    ssize_t count = 0;
    do {
        count = ::read(m_readEnd.get(), &byte, 1);
    } while (count < 0 && errno == EINTR);
    if (count != 1 || byte == stopByte)
        return std::nullopt;
    return int(byte);
}

void StopSignalWatchdog::watch()
{
    const std::optional<int> signal = awaitSignal();
    if (!signal)
        return;
    std::unique_lock lock(m_mutex);
    if (m_condition.wait_for(lock, m_limit, [this] { return m_answered || m_stopping; }))
        return;
    lock.unlock();
    if (m_beforeEnd)
        m_beforeEnd();
    endBy(*signal);
}

void StopSignalWatchdog::endBy(int signal)
{
    // The signal's own default action tells whoever started the process how it ended.
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    // Sent to this thread, which no longer blocks it: it ends the process before returning.
    ::raise(signal);
    ::_exit(128 + signal);
}

} // namespace tovalen
