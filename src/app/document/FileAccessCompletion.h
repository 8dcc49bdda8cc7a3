#pragma once

#include <QMutex>
#include <functional>

namespace tovalen {

// Holds the completion of a file access until the work that got it ends. However
// that work ends (finished, dropped with a closed window), the completion runs
// exactly once, so the next access to the file is never kept waiting for good.
class FileAccessCompletion
{
public:
    explicit FileAccessCompletion(std::function<void()> done) : m_done(std::move(done)) {}
    FileAccessCompletion(const FileAccessCompletion&) = delete;
    FileAccessCompletion& operator=(const FileAccessCompletion&) = delete;
    ~FileAccessCompletion() { complete(); }

    void complete()
    {
        std::function<void()> done;
        {
            const QMutexLocker locker(&m_lock);
            done = std::exchange(m_done, nullptr);
        }
        if (done)
            done();
    }

private:
    QMutex m_lock;
    std::function<void()> m_done;
};

} // namespace tovalen
