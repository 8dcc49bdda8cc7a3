#include "publish/ChildProcess.h"

#include "common/FileError.h"
#include "common/SystemText.h"

#include <QFile>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <spawn.h>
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

// Owns the spawn attributes and file actions for the duration of one launch.
class SpawnSetup
{
public:
    SpawnSetup()
    {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
    }
    ~SpawnSetup()
    {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    void configure(int inputFd, int outputFd, int errorFd)
    {
        posix_spawn_file_actions_adddup2(&actions, inputFd, STDIN_FILENO);
        if (outputFd >= 0)
            posix_spawn_file_actions_adddup2(&actions, outputFd, STDOUT_FILENO);
        else
            posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        if (errorFd >= 0)
            posix_spawn_file_actions_adddup2(&actions, errorFd, STDERR_FILENO);
        else
            posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        // Nothing else of this process reaches the child, whatever other threads
        // opened without close-on-exec.
        posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);

        // The ignored SIGPIPE and any blocked signals of this thread would be inherited.
        sigset_t defaults;
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGPIPE);
        posix_spawnattr_setsigdefault(&attributes, &defaults);
        sigset_t none;
        sigemptyset(&none);
        posix_spawnattr_setsigmask(&attributes, &none);
        posix_spawnattr_setpgroup(&attributes, 0);
        posix_spawnattr_setflags(&attributes,
                                 POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP);
    }

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
};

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
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        throw FileError(FileError::WriteUnknown,
                        QStringLiteral("A pipe couldn’t be created: ") + systemText(errno));
    UniqueFd readEnd(pipeFds[0]);
    UniqueFd writeEnd(pipeFds[1]);

    SpawnSetup setup;
    setup.configure(readEnd.get(), outputFd, errorFd);
    const QByteArray path = QFile::encodeName(executable);
    std::vector<QByteArray> argumentBytes = encoded(QStringList{executable} + arguments);
    std::vector<QByteArray> environmentBytes = encoded(environment);
    std::vector<char*> argv = pointers(argumentBytes);
    std::vector<char*> envp = pointers(environmentBytes);

    pid_t pid = -1;
    const int result =
        posix_spawn(&pid, path.constData(), &setup.actions, &setup.attributes, argv.data(), envp.data());
    if (result != 0) {
        throw FileError(
            result == ENOENT ? FileError::ReadNoSuchFile : FileError::ReadUnknown,
            QStringLiteral("The program “%1” couldn’t be started: %2").arg(executable, systemText(result)));
    }
    return ChildProcess(pid, std::move(writeEnd));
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
