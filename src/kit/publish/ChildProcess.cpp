#include "publish/ChildProcess.h"

#include "common/FileError.h"
#include "common/SystemText.h"
#include "publish/SpawningThread.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace tovalen {

namespace {

// A transfer program that exits before it has read its input must not take the
// application with it; writes to its pipe then fail with EPIPE instead.
void ignoreBrokenPipes()
{
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction current = {};
        if (sigaction(SIGPIPE, nullptr, &current) == 0 && current.sa_handler == SIG_DFL)
            std::signal(SIGPIPE, SIG_IGN);
    });
}

// What the child needs, all of it made before the child exists: between its start
// and the exec the child runs in this process's memory (vfork), where only
// async-signal-safe calls may run and nothing but its stack and errno may change,
// since another thread may hold a lock (the allocator's, for one) and this memory is
// the application's own.
struct ChildPlan
{
    const char* path;
    char* const* argv;
    char* const* envp;
    int inputFd;
    int outputFd;  // -1: the null device
    int errorFd;   // -1: the null device
    int failureFd; // receives errno when the program cannot be started
    pid_t parent;
    // Above every descriptor open() can have given: where closing them one by one ends.
    unsigned descriptorLimit;
};

// The descriptor as the target, open across the exec.
bool placeDescriptor(int fd, int target)
{
    if (fd == target)
        return ::fcntl(target, F_SETFD, 0) == 0;
    return ::dup2(fd, target) == target;
}

bool placeOutput(int fd, int target)
{
    if (fd >= 0)
        return placeDescriptor(fd, target);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null < 0)
        return false;
    const bool placed = placeDescriptor(null, target);
    if (null != target)
        ::close(null);
    return placed;
}

[[noreturn]] void failChild(int failureFd)
{
    const int error = errno;
    (void)!::write(failureFd, &error, sizeof error);
    ::_exit(127);
}

// The application's signal handlers would run in the child, on the application's
// own memory, until the exec; the ignored SIGPIPE would pass on to the program.
// Other ignored signals stay ignored, as they would with a plain exec.
void resetSignalHandlers()
{
    for (int signal = 1; signal < NSIG; ++signal) {
        struct sigaction current = {};
        if (::sigaction(signal, nullptr, &current) != 0 || current.sa_handler == SIG_DFL)
            continue;
        if (current.sa_handler == SIG_IGN && signal != SIGPIPE)
            continue;
        struct sigaction byDefault = {};
        byDefault.sa_handler = SIG_DFL;
        ::sigaction(signal, &byDefault, nullptr);
    }
}

// Closes the descriptors from `first` to `last`, both included. One call closes them
// all on kernels since 5.9; an older kernel, or a sandbox that refuses the call, has
// them closed one by one, up to the limit.
void closeDescriptors(unsigned first, unsigned last, unsigned limit)
{
    if (first > last || ::close_range(first, last, 0) == 0)
        return;
    for (unsigned fd = first; fd <= last && fd < limit; ++fd)
        ::close(int(fd));
}

// Runs in the child between its start and the exec; its signals are all blocked,
// as they are on the thread that starts it.
[[noreturn]] void becomeProgram(const ChildPlan& plan)
{
    int failureFd = plan.failureFd;
    if (failureFd <= STDERR_FILENO)
        failureFd = ::fcntl(failureFd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    resetSignalHandlers();
    // However the application ends (a crash, SIGKILL, the out-of-memory killer), the
    // program ends with it: a transfer left running could overwrite what a later
    // publish sends. The signal follows the thread that started it (SpawningThread).
    // The application may have gone before the request took effect.
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0)
        failChild(failureFd);
    if (::getppid() != plan.parent)
        ::_exit(127);
    if (::setpgid(0, 0) != 0)
        failChild(failureFd);
    if (!placeDescriptor(plan.inputFd, STDIN_FILENO) || !placeOutput(plan.outputFd, STDOUT_FILENO) ||
        !placeOutput(plan.errorFd, STDERR_FILENO))
        failChild(failureFd);
    // Nothing else of this process reaches the program, whatever other threads
    // opened without close-on-exec; the failure pipe closes on the exec.
    closeDescriptors(STDERR_FILENO + 1, unsigned(failureFd) - 1, plan.descriptorLimit);
    closeDescriptors(unsigned(failureFd) + 1, ~0U, plan.descriptorLimit);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::execve(plan.path, plan.argv, plan.envp);
    failChild(failureFd);
}

// Starts the child on the spawning thread; its pid, or -1 with errno's value in error.
// vfork, not fork: a fork copies the page tables of the whole application while it
// holds its memory map, so the window's thread waits at its next page fault, longer
// the larger the website, once for every file a publish uploads; and fork runs the
// handlers every library registered with pthread_atfork (the web engine's among them
// once the preview has loaded it). The spawning thread waits until the exec.
pid_t startChild(const ChildPlan& plan, int& error)
{
    pid_t pid = -1;
    SpawningThread::run([&] {
        pid = ::vfork();
        if (pid == 0)
            becomeProgram(plan);
        error = errno;
    });
    return pid;
}

// The errno the child sent before it gave up, or 0 once the program runs (the pipe
// closed on the exec).
int startFailure(const UniqueFd& failureRead)
{
    int error = 0;
    ssize_t n;
    do {
        n = ::read(failureRead.get(), &error, sizeof error);
    } while (n < 0 && errno == EINTR);
    return n == ssize_t(sizeof error) ? error : 0;
}

// The soft limit of open descriptors: open() gives none at or above it.
unsigned descriptorLimit()
{
    rlimit limit = {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return 1U << 20;
    return unsigned(std::min<rlim_t>(limit.rlim_cur, 1U << 30));
}

void reapQuietly(pid_t pid)
{
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

struct Pipe
{
    UniqueFd readEnd;
    UniqueFd writeEnd;
};

Pipe makePipe()
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        throw FileError(FileError::WriteUnknown,
                        QStringLiteral("A pipe couldn’t be created: ") + systemText(errno));
    return Pipe{UniqueFd(fds[0]), UniqueFd(fds[1])};
}

std::vector<QByteArray> encoded(const QStringList& texts)
{
    std::vector<QByteArray> result;
    result.reserve(size_t(texts.size()));
    for (const QString& text : texts)
        result.push_back(text.toUtf8());
    return result;
}

std::vector<char*> pointers(std::vector<QByteArray>& texts)
{
    std::vector<char*> result;
    for (QByteArray& text : texts)
        result.push_back(text.data());
    result.push_back(nullptr);
    return result;
}

} // namespace

ChildProcess ChildProcess::launch(const QString& executable, const QStringList& arguments,
                                  const QStringList& environment, int outputFd, int errorFd)
{
    ignoreBrokenPipes();
    Pipe input = makePipe();
    Pipe failure = makePipe();
    const QByteArray path = QFile::encodeName(executable);
    std::vector<QByteArray> argumentBytes = encoded(QStringList{executable} + arguments);
    std::vector<QByteArray> environmentBytes = encoded(environment);
    std::vector<char*> argv = pointers(argumentBytes);
    std::vector<char*> envp = pointers(environmentBytes);
    ChildPlan plan{};
    plan.path = path.constData();
    plan.argv = argv.data();
    plan.envp = envp.data();
    plan.inputFd = input.readEnd.get();
    plan.outputFd = outputFd;
    plan.errorFd = errorFd;
    plan.failureFd = failure.writeEnd.get();
    plan.parent = ::getpid();
    plan.descriptorLimit = descriptorLimit();

    int startError = 0;
    const pid_t pid = startChild(plan, startError);
    failure.writeEnd.reset();
    if (pid < 0) {
        throw FileError(FileError::ReadUnknown, QStringLiteral("The program “%1” couldn’t be started: %2")
                                                    .arg(executable, systemText(startError)));
    }
    // The read ends when the program runs or has failed to start, so from here on
    // its process group exists.
    if (const int error = startFailure(failure.readEnd)) {
        reapQuietly(pid);
        throw FileError(
            error == ENOENT ? FileError::ReadNoSuchFile : FileError::ReadUnknown,
            QStringLiteral("The program “%1” couldn’t be started: %2").arg(executable, systemText(error)));
    }
    return ChildProcess(pid, std::move(input.writeEnd));
}

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : m_pid(std::exchange(other.m_pid, -1)), m_input(std::move(other.m_input)),
      m_reaped(std::exchange(other.m_reaped, true)), m_exit(other.m_exit)
{}

ChildProcess::~ChildProcess()
{
    if (m_pid > 0 && !m_reaped)
        terminateAndReap();
}

void ChildProcess::writeInputAndClose(const QByteArray& bytes)
{
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(m_input.get(), bytes.constData() + written, size_t(bytes.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const int error = errno;
            m_input.reset();
            throw FileError(FileError::WriteUnknown,
                            QStringLiteral("The program’s input couldn’t be written: ") + systemText(error));
        }
        written += n;
    }
    if (::close(m_input.release()) != 0) {
        throw FileError(FileError::WriteUnknown,
                        QStringLiteral("The program’s input couldn’t be closed: ") + systemText(errno));
    }
}

bool ChildProcess::isRunning()
{
    if (m_reaped)
        return false;
    int status = 0;
    pid_t result;
    do {
        result = ::waitpid(m_pid, &status, WNOHANG);
    } while (result < 0 && errno == EINTR);
    if (result == 0)
        return true;
    m_reaped = true;
    if (result < 0)
        m_exit = {true, SIGKILL}; // reaped elsewhere: its status is lost, so never call it success
    else if (WIFSIGNALED(status))
        m_exit = {true, WTERMSIG(status)};
    else
        m_exit = {false, WEXITSTATUS(status)};
    return false;
}

bool ChildProcess::waitForExit(std::chrono::milliseconds limit)
{
    if (!isRunning())
        return true;
    // A pidfd becomes readable when the process exits; without one (an old kernel)
    // the wait is a plain sleep.
    if (!m_exitSignal.isValid())
        m_exitSignal.reset(int(::syscall(SYS_pidfd_open, m_pid, 0)));
    if (m_exitSignal.isValid()) {
        pollfd watch{m_exitSignal.get(), POLLIN, 0};
        while (::poll(&watch, 1, int(limit.count())) < 0 && errno == EINTR) {
        }
    } else {
        std::this_thread::sleep_for(limit);
    }
    return !isRunning();
}

void ChildProcess::terminate()
{
    if (isRunning())
        ::kill(-m_pid, SIGTERM);
}

void ChildProcess::terminateAndReap()
{
    terminate();
    const auto killAt = std::chrono::steady_clock::now() + terminationGrace;
    while (isRunning()) {
        if (std::chrono::steady_clock::now() >= killAt) {
            ::kill(-m_pid, SIGKILL);
            int status = 0;
            pid_t result;
            do {
                result = ::waitpid(m_pid, &status, 0);
            } while (result < 0 && errno == EINTR);
            m_reaped = true;
            m_exit =
                (result > 0 && WIFEXITED(status)) ? Exit{false, WEXITSTATUS(status)} : Exit{true, SIGKILL};
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

} // namespace tovalen
