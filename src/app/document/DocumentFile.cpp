/*
 * Hands out access to one document's file to one piece of work at a time. Work that finds the
 * access taken waits in a queue, and the completion given to the running work starts the next in
 * line. The same mutex guards the queue, the location and the date.
 */
#include "document/DocumentFile.h"

#include <QCoreApplication>

namespace tovalen {

void DocumentFile::performFileAccess(FileAccess work)
{
    {
        const QMutexLocker locker(&m_lock);
        if (m_accessBusy) {
            m_waiting.enqueue(std::move(work));
            return;
        }
        m_accessBusy = true;
    }
    // Runs outside the lock, since the work may call its completion or the locking getters, and
    // QMutex is not recursive.
    work(completion());
}

ReconciledDocument::Completion DocumentFile::completion()
{
    // A completion may come after the window and its record have gone.
    return [weak = weak_from_this(), called = std::make_shared<std::atomic_bool>(false)] {
        // A second call would release an access that the next work already holds.
        if (called->exchange(true))
            return;
        if (const std::shared_ptr<DocumentFile> file = weak.lock())
            file->finishAccess();
    };
}

void DocumentFile::finishAccess()
{
    FileAccess next;
    {
        const QMutexLocker locker(&m_lock);
        if (m_waiting.isEmpty()) {
            m_accessBusy = false;
            return;
        }
        // The access stays marked busy during the handover, so newcomers queue up instead of
        // overtaking this work.
        next = m_waiting.dequeue();
    }
    // Saves wait here too, and they belong on the main thread whoever finished before them.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [weak = weak_from_this(), next = std::move(next)] {
            if (const std::shared_ptr<DocumentFile> file = weak.lock())
                next(file->completion());
        },
        Qt::QueuedConnection);
}

std::optional<QString> DocumentFile::fileLocation() const
{
    const QMutexLocker locker(&m_lock);
    return m_location;
}

void DocumentFile::setFileLocation(std::optional<QString> location)
{
    const QMutexLocker locker(&m_lock);
    m_location = std::move(location);
}

std::optional<QDateTime> DocumentFile::fileModificationDate() const
{
    const QMutexLocker locker(&m_lock);
    return m_modificationDate;
}

void DocumentFile::setFileModificationDate(std::optional<QDateTime> date)
{
    const QMutexLocker locker(&m_lock);
    m_modificationDate = std::move(date);
}

} // namespace tovalen
