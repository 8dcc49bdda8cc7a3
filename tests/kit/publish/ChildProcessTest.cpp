#include "publish/ChildProcess.h"

#include "WaitUntil.h"
#include "common/FileError.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <mutex>
#include <optional>
#include <pthread.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

using namespace tovalen;

namespace {

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The value of a "Name:\thex" line of /proc/PID/status as the program printed it.
quint64 signalMask(const QByteArray& report, const QByteArray& name)
{
    for (const QByteArray& line : report.split('\n')) {
        if (line.startsWith(QByteArray(name + ':')))
            return line.mid(name.size() + 1).trimmed().toULongLong(nullptr, 16);
    }
    ADD_FAILURE() << "no " << name.toStdString() << " line in " << report.toStdString();
    return ~0ULL;
}

} // namespace

// The program starts clean whatever the starting thread holds: no blocked signals, the
// ignored SIGPIPE back to its default, a process group of its own, and none of the
// application's descriptors, even those opened without close-on-exec.
TEST(ChildProcessTest, TheProgramStartsWithNothingOfTheApplication)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString openedPath = folder.filePath("opened");
    QFile(openedPath).open(QIODevice::WriteOnly);
    // One below the descriptors a launch makes and one above them.
    const int opened = ::open(QFile::encodeName(openedPath).constData(), O_RDONLY);
    ASSERT_GE(opened, 0);
    const int openedHigh = ::fcntl(opened, F_DUPFD, 200);
    ASSERT_GE(openedHigh, 200);
    const QString outputPath = folder.filePath("output");
    const int output =
        ::open(QFile::encodeName(outputPath).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(output, 0);
    sigset_t blocked;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGUSR1);
    sigset_t previous;
    pthread_sigmask(SIG_BLOCK, &blocked, &previous);

    std::optional<ChildProcess::Exit> exit;
    {
        // Read by the shell itself: a program it started would see the signals the
        // shell blocks while it starts one.
        const QString script =
            QStringLiteral("while read -r line; do case $line in Sig*) echo \"$line\";; esac; "
                           "done < /proc/$$/status\n"
                           "echo \"fd $(readlink /proc/$$/fd/%1) $(readlink /proc/$$/fd/%2)\"\n"
                           "read -r stat < /proc/$$/stat; echo \"stat $stat\"\n")
                .arg(opened)
                .arg(openedHigh);
        ChildProcess child = ChildProcess::launch("/bin/sh", {"-c", script}, {}, output, -1);
        child.writeInputAndClose({});
        if (child.waitForExit(std::chrono::seconds(60)))
            exit = child.exit();
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    ::close(opened);
    ::close(openedHigh);
    ::close(output);

    ASSERT_TRUE(exit);
    EXPECT_TRUE(exit->isSuccess()) << exit->statusCode();
    const QByteArray report = readAll(outputPath);
    EXPECT_EQ(signalMask(report, "SigBlk"), 0u) << report.toStdString();
    EXPECT_EQ(signalMask(report, "SigIgn") & (1ULL << (SIGPIPE - 1)), 0u) << report.toStdString();
    EXPECT_FALSE(report.contains(QFile::encodeName(QFileInfo(openedPath).canonicalFilePath())))
        << report.toStdString();
    // "pid (name) state ppid pgrp ...".
    const QList<QByteArray> stat = report.mid(report.indexOf("stat ") + 5).trimmed().split(' ');
    ASSERT_GE(stat.size(), 5) << report.toStdString();
    EXPECT_EQ(stat[4], stat[0]) << "the program leads no group of its own";
}

// The program is killed when the application ends, and the kernel tells it so when
// the thread that started it ends; publishes and connection tests start programs from
// threads of their own that end while the application runs on.
TEST(ChildProcessTest, AProgramOutlivesTheThreadThatStartedIt)
{
    std::optional<ChildProcess> child;
    pid_t starter = 0;
    std::thread([&] {
        starter = ::gettid();
        child.emplace(ChildProcess::launch("/bin/sh", {"-c", "read line; exit 3"}, {}, -1, -1));
    }).join();
    ASSERT_TRUE(child);
    // The kernel has let go of the thread once its entry has left /proc.
    ASSERT_TRUE(
        test::waitUntil([&] { return !QFileInfo::exists("/proc/self/task/" + QString::number(starter)); }));
    try {
        child->writeInputAndClose("go\n");
    } catch (const FileError&) {
        // the program has gone: its status says how
    }
    ASSERT_TRUE(child->waitForExit(std::chrono::seconds(60)));
    EXPECT_EQ(child->exit().statusCode(), 3);
}

namespace {

// Where the fork handlers below note that they ran; -1 while no test listens.
std::atomic<int> forkHandlerPipe{-1};

void noteForkHandler()
{
    const int fd = forkHandlerPipe.load();
    if (fd >= 0)
        (void)!::write(fd, "h", 1);
}

} // namespace

// Libraries register work for every fork of the process (the web engine does, once
// the preview has loaded it): none of it may run for a transfer program, neither here
// nor in the child before its exec, where only async-signal-safe calls are allowed.
TEST(ChildProcessTest, NoForkHandlerOfALibraryRuns)
{
    static std::once_flag registered;
    std::call_once(registered, [] { ::pthread_atfork(noteForkHandler, noteForkHandler, noteForkHandler); });
    int ends[2];
    ASSERT_EQ(::pipe2(ends, O_CLOEXEC | O_NONBLOCK), 0);
    forkHandlerPipe = ends[1];
    std::optional<ChildProcess::Exit> exit;
    {
        ChildProcess child = ChildProcess::launch("/bin/sh", {"-c", "exit 0"}, {}, -1, -1);
        child.writeInputAndClose({});
        if (child.waitForExit(std::chrono::seconds(60)))
            exit = child.exit();
    }
    forkHandlerPipe = -1;
    char notes[16];
    const ssize_t noted = ::read(ends[0], notes, sizeof notes);
    ::close(ends[0]);
    ::close(ends[1]);

    ASSERT_TRUE(exit);
    EXPECT_TRUE(exit->isSuccess()) << exit->statusCode();
    EXPECT_EQ(noted, -1) << "fork handlers ran " << noted << " times";
}

namespace {

// From here on close_range fails on every thread of this process as on a kernel
// before 5.9 or in a sandbox that refuses it. False when the filter could not be set.
bool refuseCloseRange()
{
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_close_range, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOSYS),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog program{sizeof filter / sizeof filter[0], filter};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           ::syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, SECCOMP_FILTER_FLAG_TSYNC, &program) == 0 &&
           ::close_range(1000, 1000, 0) != 0;
}

// Exit status 0 when a program started while close_range is refused sees none of
// the descriptors this process opened without close-on-exec, else why not.
[[noreturn]] void startWithCloseRangeRefused()
{
    if (!refuseCloseRange()) {
        std::fprintf(stderr, "close_range could not be refused\n");
        std::_Exit(2);
    }
    const int opened = ::open("/dev/null", O_RDONLY);
    const int openedHigh = ::fcntl(opened, F_DUPFD, 200);
    if (opened < 0 || openedHigh < 200)
        std::_Exit(2);
    const QString script = QStringLiteral("for fd in %1 %2; do [ -e /proc/$$/fd/$fd ] && exit 1; done; exit 0")
                               .arg(opened)
                               .arg(openedHigh);
    ChildProcess child = ChildProcess::launch("/bin/sh", {"-c", script}, {}, -1, -1);
    child.writeInputAndClose({});
    if (!child.waitForExit(std::chrono::seconds(60)))
        std::_Exit(3);
    if (!child.exit().isSuccess())
        std::fprintf(stderr, "the program saw the descriptors\n");
    std::_Exit(child.exit().statusCode());
}

} // namespace

TEST(ChildProcessTest, TheProgramGetsNoDescriptorWhereTheKernelRefusesToCloseARange)
{
    // The filter cannot be taken back: a fresh copy of this program takes it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(startWithCloseRangeRefused(), ::testing::ExitedWithCode(0), "");
}

namespace {

// From here on every thread of this process is refused a child that would get a copy
// of its memory (fork, or clone without CLONE_VM); threads and children that share it
// are still allowed. False when the filter could not be set.
bool refuseCopiesOfThisProcess()
{
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_fork, 4, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_clone, 0, 2),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[0])),
        BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, CLONE_VM, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EPERM),
    };
    sock_fprog program{sizeof filter / sizeof filter[0], filter};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           ::syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, SECCOMP_FILTER_FLAG_TSYNC, &program) == 0 &&
           ::syscall(SYS_clone, SIGCHLD, nullptr, nullptr, nullptr, 0) < 0;
}

// Exit status 0 when a program starts and ends while copies of this process are refused.
[[noreturn]] void startWithCopiesRefused()
{
    if (!refuseCopiesOfThisProcess()) {
        std::fprintf(stderr, "copies of the process could not be refused\n");
        std::_Exit(2);
    }
    try {
        ChildProcess child = ChildProcess::launch("/bin/sh", {"-c", "exit 0"}, {}, -1, -1);
        child.writeInputAndClose({});
        if (!child.waitForExit(std::chrono::seconds(60)))
            std::_Exit(3);
        std::_Exit(child.exit().statusCode());
    } catch (const Error& error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.text()));
        std::_Exit(4);
    }
}

} // namespace

// A program starts without a copy of the application's memory: copying the page
// tables of a large website's process holds its memory map, and the window's thread
// waits at its next page fault, once for every file a publish uploads.
TEST(ChildProcessTest, StartingAProgramCopiesNothingOfTheApplication)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(startWithCopiesRefused(), ::testing::ExitedWithCode(0), "");
}
