#include "shell/TerminationSignals.h"

#include "model/MediaAsset.h"
#include "shell/StopSignalWatchdog.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace tovalen {

namespace {

constexpr int stopSignals[] = {SIGTERM, SIGINT, SIGHUP};

// A signal handler can reach nothing but a global; it only writes one byte into each
// pipe, which is all that is safe in a handler: the event loop does the rest, or the
// watchdog when the loop does not.
volatile sig_atomic_t signalPipe = -1;
volatile sig_atomic_t watchdogPipe = -1;

extern "C" void writeToSignalPipe(int signal)
{
    const int savedErrno = errno;
    const char byte = 1;
    // A full pipe already holds a wake-up; nothing is lost by dropping this one.
    [[maybe_unused]] const ssize_t written = ::write(signalPipe, &byte, 1);
    const auto number = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t told = ::write(watchdogPipe, &number, 1);
    errno = savedErrno;
}

void handleStopSignals(void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : stopSignals)
        ::sigaction(signal, &action, nullptr);
}

} // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent)
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    m_readEnd.reset(ends[0]);
    m_writeEnd.reset(ends[1]);
    signalPipe = m_writeEnd.get();
    m_notifier = new QSocketNotifier(m_readEnd.get(), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::arrived);
    // What runs while the application winds down must not be cut short.
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, m_notifier,
            [notifier = m_notifier] { notifier->setEnabled(false); });
    m_watchdog = std::make_unique<StopSignalWatchdog>(answerLimit, &MediaAsset::removeFoldersOfThisProcess);
    watchdogPipe = m_watchdog->wakeDescriptor();
    handleStopSignals(writeToSignalPipe);
}

TerminationSignals::~TerminationSignals()
{
    if (!m_writeEnd.isValid())
        return;
    handleStopSignals(SIG_DFL);
    signalPipe = -1;
    watchdogPipe = -1;
}

void TerminationSignals::arrived()
{
    m_watchdog->answered();
    // The byte stays in the pipe, so the notifier fires in every loop that runs
    // until the main one has ended: exit() leaves the loops running now (an open
    // dialog answers as if cancelled), and a loop started after, such as the main
    // one when the signal came during start-up, is left at once too.
    QCoreApplication::exit(0);
}

} // namespace tovalen
