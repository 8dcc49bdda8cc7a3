#include "publish/ChildProcess.h"

#include "WaitUntil.h"
#include "common/FileError.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <csignal>
#include <fcntl.h>
#include <optional>
#include <pthread.h>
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
