#pragma once

#include <QByteArray>
#include <QString>

#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tovalen::test {

// Runs `work` in a forked child whose files may not grow past `limit` bytes: a
// full disk without a special machine. SIGXFSZ is ignored there, so a write past
// the limit fails with EFBIG ("File too large") as one on a full disk fails with
// ENOSPC. `work` returns the text of the error it caught, or "" when it succeeded;
// the child never runs a test assertion and leaves with _exit, so the parent's
// temporary folders survive it. The limit does not reach the parent.
inline QString runWithFileSizeLimit(rlim_t limit, const std::function<QString()>& work)
{
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return QStringLiteral("no pipe");
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit bound{limit, limit};
        QByteArray text = ::setrlimit(RLIMIT_FSIZE, &bound) == 0 ? work().toUtf8() : QByteArray("no limit");
        // A pipe is not a file: the limit does not apply to it.
        for (qsizetype done = 0; done < text.size();) {
            const ssize_t written = ::write(pipeEnds[1], text.constData() + done, size_t(text.size() - done));
            if (written <= 0)
                break;
            done += written;
        }
        ::_exit(0);
    }
    ::close(pipeEnds[1]);
    QByteArray text;
    char buffer[4096];
    ssize_t count;
    while ((count = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0)
        text.append(buffer, count);
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return QStringLiteral("the child ended abnormally");
    return QString::fromUtf8(text);
}

} // namespace tovalen::test
