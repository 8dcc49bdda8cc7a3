#pragma once

#include "document/FileNode.h"

#include "common/Error.h"

#include "RenameExchangeRefusal.h"

#include <QString>

#include <csignal>
#include <functional>

#include <sys/types.h>
#include <unistd.h>

namespace tovalen::test {

// A save running in a child process, held still at one of its steps while the test
// looks at the folder or lets another process at the name.
struct PausedSave
{
    pid_t child = -1;
    // Written to or closed, lets the save go on.
    int goOn = -1;
    // Whether the save came to a step to pause at (it may have ended before).
    bool paused = false;
};

// Writes `edited` to `path` in a child process, on a file system that exchanges two
// names or on one that cannot, and holds the child still after each step at which
// `pauseHere` says so, until `goOn` is written to or closed. Returns once the child is
// held or has ended; the child's exit status is 1 when it saved, 2 when the save failed.
inline PausedSave startPausedSave(const FileNodePtr& edited, const QString& path, bool exchangesNames,
                                  const std::function<bool()>& pauseHere)
{
    int toParent[2];
    int toChild[2];
    if (::pipe(toParent) != 0 || ::pipe(toChild) != 0)
        return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(toParent[0]);
        ::close(toChild[1]);
        // A pause after the parent stopped listening goes on at once.
        ::signal(SIGPIPE, SIG_IGN);
        if (!exchangesNames && !refuseRenameExchange())
            ::_exit(3);
        try {
            edited->write(path, [&](const QString&) {
                if (!pauseHere())
                    return;
                (void)!::write(toParent[1], "S", 1);
                char word = 0;
                (void)!::read(toChild[0], &word, 1);
            });
        } catch (const Error&) {
            ::_exit(2);
        }
        ::_exit(1);
    }
    ::close(toParent[1]);
    ::close(toChild[0]);
    char word = 0;
    const bool paused = ::read(toParent[0], &word, 1) == 1;
    ::close(toParent[0]);
    return PausedSave{child, toChild[1], paused};
}

} // namespace tovalen::test
