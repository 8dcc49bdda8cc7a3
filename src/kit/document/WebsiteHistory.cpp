/*
 * Keeps two stacks of whole websites, the next one to restore at the end of each. Recording pushes
 * the value from before a change and empties the redo stack; undo and redo take from one stack and
 * push the shown website onto the other. Each of these ends in trimming against the website that
 * is then shown, because images it holds cost the history nothing. The open gesture, the last
 * group and the last edit time decide whether a change joins the previous step.
 */
#include "document/WebsiteHistory.h"

#include "model/json/JsonEncodingError.h"

#include <QJsonDocument>
#include <QSet>
#include <QUuid>

#include <chrono>

namespace tovalen {

// With either limit at 0 nothing can be undone: a stored value counts as one step and at least
// 1024 bytes, so trimming drops it at once.
WebsiteHistory::WebsiteHistory(qint64 maximumSteps, qint64 byteBudget, Clock clock, EncodedSize encodedSize)
    : m_maximumSteps(std::max<qint64>(maximumSteps, 0)), m_byteBudget(std::max<qint64>(byteBudget, 0)),
      m_clock(std::move(clock)), m_encodedSize(std::move(encodedSize))
{}

void WebsiteHistory::beginGroup()
{
    // A fresh identifier matches no earlier group, so the first change of a gesture starts its own
    // step.
    m_activeGroup = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    m_lastGroup.reset();
}

void WebsiteHistory::endGroup()
{
    m_activeGroup.reset();
    m_lastGroup.reset();
}

void WebsiteHistory::record(const Website& previous, const Website& current,
                            const std::optional<QString>& group, std::optional<double> time)
{
    if (previous == current)
        return;
    const double now = time.value_or(m_clock());
    // An open gesture overrides the caller's key, so changes under different keys still join.
    const std::optional<QString> effectiveGroup = m_activeGroup ? m_activeGroup : group;
    // Merging keeps the value from before the run, which is where Undo returns to.
    const bool merges = effectiveGroup && m_lastGroup == effectiveGroup && !m_undo.isEmpty() &&
                        m_redo.isEmpty() && (m_activeGroup || now - m_lastEditTime < mergeWindowSeconds);
    if (!merges)
        m_undo.append(snapshot(previous));
    m_redo.clear();
    m_lastGroup = effectiveGroup;
    // Merged changes move the time on too, so the window runs from the latest change: edits at
    // 10.0, 10.8 and 11.6 make one step, and one at 13.0 starts another.
    m_lastEditTime = now;
    trim(current);
}

std::optional<Website> WebsiteHistory::undo(const Website& current)
{
    // Ends any open gesture and run, so the next change cannot merge into a step from before the
    // undo.
    m_activeGroup.reset();
    m_lastGroup.reset();
    if (m_undo.isEmpty())
        return std::nullopt;
    const Website restored = m_undo.takeLast().site;
    m_redo.append(snapshot(current));
    trim(restored);
    return restored;
}

std::optional<Website> WebsiteHistory::redo(const Website& current)
{
    m_activeGroup.reset();
    m_lastGroup.reset();
    if (m_redo.isEmpty())
        return std::nullopt;
    const Website restored = m_redo.takeLast().site;
    m_undo.append(snapshot(current));
    trim(restored);
    return restored;
}

qint64 WebsiteHistory::retainedBytes(const Website& current) const
{
    qint64 total = 0;
    QSet<QString> counted;
    counted.reserve(current.assets.size());
    for (auto it = current.assets.constBegin(); it != current.assets.constEnd(); ++it)
        counted.insert(it.key());
    for (const QList<Snapshot>* list : {&m_undo, &m_redo}) {
        for (const Snapshot& stored : *list) {
            // A JSON of 10,000 bytes counts as 41,024. A value of unknown size exceeds the budget
            // by itself, so trimming goes on until it is gone.
            total += 1024 + (stored.encodedBytes ? 4 * *stored.encodedBytes : 4 * m_byteBudget);
            // Assets shared by many values are one file: count each image once.
            for (auto it = stored.site.assets.constBegin(); it != stored.site.assets.constEnd(); ++it) {
                if (!counted.contains(it.key())) {
                    counted.insert(it.key());
                    total += it.value().byteCount();
                }
            }
        }
    }
    return total;
}

QList<Website> WebsiteHistory::undoStates() const
{
    QList<Website> sites;
    for (const Snapshot& stored : m_undo)
        sites.append(stored.site);
    return sites;
}

QList<Website> WebsiteHistory::redoStates() const
{
    QList<Website> sites;
    for (const Snapshot& stored : m_redo)
        sites.append(stored.site);
    return sites;
}

// Ends at the latest when both lists are empty, as the count and the estimate are then 0.
void WebsiteHistory::trim(const Website& current)
{
    for (;;) {
        const bool tooMany = m_undo.size() + m_redo.size() > m_maximumSteps;
        if (!tooMany && retainedBytes(current) <= m_byteBudget)
            return;
        if (!dropOldest())
            return;
    }
}

// Undo values go first. The front of the redo list is the state furthest ahead, so the nearer redo
// steps still work.
bool WebsiteHistory::dropOldest()
{
    if (!m_undo.isEmpty()) {
        m_undo.removeFirst();
        return true;
    }
    if (!m_redo.isEmpty()) {
        m_redo.removeFirst();
        return true;
    }
    return false;
}

double WebsiteHistory::uptimeSeconds()
{
    using Seconds = std::chrono::duration<double>;
    // The clock's starting point is arbitrary; only differences between readings mean something.
    return std::chrono::duration_cast<Seconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::optional<qint64> WebsiteHistory::compactJsonSize(const Website& site)
{
    try {
        return QJsonDocument(site.toJson()).toJson(QJsonDocument::Compact).size();
    } catch (const JsonEncodingError&) {
        return std::nullopt;
    }
}

} // namespace tovalen
