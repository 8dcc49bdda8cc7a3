/*
 * Takes a file lock through flock on a descriptor that the returned object owns, and gives it up
 * on release or destruction, whichever comes first.
 */
#include "publish/PublishLock.h"

#include "common/FileError.h"
#include "publish/PublishError.h"

#include <QFile>

#include <fcntl.h>
#include <sys/file.h>

namespace tovalen {

PublishLock PublishLock::acquire(const QString& lockFile)
{
    UniqueFd fd(::open(QFile::encodeName(lockFile).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    if (!fd.isValid())
        throw FileError::writeUnknown();
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0)
        throw PublishError::lockHeld();
    return PublishLock(std::move(fd));
}

PublishLock::~PublishLock()
{
    release();
}

void PublishLock::release()
{
    // The descriptor is also gone after a move, so a moved-from object unlocks nothing.
    if (!m_fd.isValid())
        return;
    ::flock(m_fd.get(), LOCK_UN);
    m_fd.reset();
}

} // namespace tovalen
