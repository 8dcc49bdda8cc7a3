#pragma once

#include "common/UniqueFd.h"

#include <QString>

namespace tovalen {

// The publishing lock, held while its owner lives: an advisory lock on the open file
// "publishing.lock". The lock belongs to this open file, so two owners in one
// process exclude each other as two processes do, and the end of the process
// releases it. The descriptor is close-on-exec: a curl started meanwhile does not
// inherit, and so cannot outlive us holding, the lock.
class PublishLock
{
public:
    // Opens (creating it with mode 0600) and locks the file without waiting. Throws
    // FileError (fileWriteUnknown) when it cannot be opened, PublishError (lock
    // held) when another owner has it.
    static PublishLock acquire(const QString& lockFile);

    PublishLock(PublishLock&&) noexcept = default;
    PublishLock& operator=(PublishLock&&) = delete;
    ~PublishLock();

    int descriptor() const { return m_fd.get(); }

    // Unlocks, then closes; does nothing the second time.
    void release();

private:
    explicit PublishLock(UniqueFd fd) : m_fd(std::move(fd)) {}

    UniqueFd m_fd;
};

} // namespace tovalen
