#pragma once

#include <QString>

#include <mutex>
#include <optional>

namespace tovalen {

// What an upload run has reported that the window has not taken yet. Only the latest
// status and count are worth showing, so reports that come faster than the window
// takes them (a backup that finds nothing to fetch reports every path at once) cost
// the window one update, not one each. Reported on the run's thread, taken on the
// main thread.
class PublishRunProgress
{
public:
    struct Latest
    {
        std::optional<QString> status;
        bool startedUploading = false;
        std::optional<qint64> completed;
    };

    // Each returns true when the caller must have take() called on the main thread:
    // no call is on its way yet for what was reported before.
    bool setStatus(const QString& text);
    bool setStartedUploading();
    bool setCompleted(qint64 completed);

    // Everything reported since the last take(), the latest of each kind.
    Latest take();

private:
    bool noteReport();

    std::mutex m_mutex;
    Latest m_pending;
    bool m_takeOnItsWay = false;
};

} // namespace tovalen
