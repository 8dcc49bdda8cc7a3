#pragma once

#include "document/CompactJsonSize.h"
#include "model/Website.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace tovalen {

// Undo and redo of one document, kept as whole websites. Website values share their
// pages and assets until changed, so a stored value costs little more than what the
// change made different. Changes under the same group that follow each other within
// a second, or that happen while a gesture group is open, make one step. The number
// of stored values and an estimate of the memory they hold are both bounded; the
// oldest values go first.
//
// A plain value without locks, used on the main thread.
class WebsiteHistory
{
public:
    // Seconds on a monotonic clock.
    using Clock = std::function<double()>;
    // Bytes of a website written as compact JSON; none when it cannot be written.
    using EncodedSize = std::function<std::optional<qint64>(const Website&)>;

    static constexpr qint64 defaultMaximumSteps = 100;
    static constexpr qint64 defaultByteBudget = 128 * 1024 * 1024;
    // Changes under one group closer together than this make one step.
    static constexpr double mergeWindowSeconds = 1.0;

    // Limits below 1 are stored as 0.
    explicit WebsiteHistory(qint64 maximumSteps = defaultMaximumSteps, qint64 byteBudget = defaultByteBudget,
                            Clock clock = uptimeSeconds, EncodedSize encodedSize = CompactJsonSize());

    // A gesture (a slider drag) is under way: its changes make one step whatever their timing.
    void beginGroup();
    void endGroup();

    // Records the change from `previous` to `current`. `group` is the caller's undo key;
    // `time` defaults to the clock's reading now.
    void record(const Website& previous, const Website& current, const std::optional<QString>& group,
                std::optional<double> time = std::nullopt);

    // The website to show instead of `current`, or none when there is nothing to undo or redo.
    std::optional<Website> undo(const Website& current);
    std::optional<Website> redo(const Website& current);

    // The memory estimate of the stored values: 1024 bytes plus four times the
    // encoded size of each, plus the bytes of every image that they hold and
    // `current` does not, each image counted once.
    qint64 retainedBytes(const Website& current) const;

    bool canUndo() const { return !m_undo.isEmpty(); }
    bool canRedo() const { return !m_redo.isEmpty(); }
    QList<Website> undoStates() const;
    QList<Website> redoStates() const;

    qint64 maximumSteps() const { return m_maximumSteps; }
    qint64 byteBudget() const { return m_byteBudget; }
    const std::optional<QString>& activeGroup() const { return m_activeGroup; }
    const std::optional<QString>& lastGroup() const { return m_lastGroup; }
    double lastEditTime() const { return m_lastEditTime; }

    static double uptimeSeconds();
    // Encodes the whole website; the default estimate gives the same number faster.
    static std::optional<qint64> compactJsonSize(const Website& site);

private:
    // A stored value with its encoded size, worked out once when it is stored.
    struct Snapshot
    {
        Website site;
        std::optional<qint64> encodedBytes;
    };

    Snapshot snapshot(const Website& site) const { return {site, m_encodedSize(site)}; }
    void trim(const Website& current);
    bool dropOldest();

    QList<Snapshot> m_undo;
    QList<Snapshot> m_redo;
    std::optional<QString> m_activeGroup;
    std::optional<QString> m_lastGroup;
    double m_lastEditTime = 0;
    qint64 m_maximumSteps;
    qint64 m_byteBudget;
    Clock m_clock;
    EncodedSize m_encodedSize;
};

} // namespace tovalen
