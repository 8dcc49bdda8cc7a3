/*
 * Keeps a short log of a document tree's dates, checksums and sizes. record() walks the tree into
 * a flat map of "path:property" keys and adds the event and time, while note() stores only those
 * two. Both pass the result to append(), which shares the event list and its lock with entries().
 * The recording switch is asked at each call, so recording can change while the history exists.
 */
#include "document/SaveDiagnosticHistory.h"

#include "common/Sha256.h"

#include <QLocale>
#include <QSettings>
#include <QTimeZone>

namespace tovalen {

namespace {

const QString fixedNames[] = {QStringLiteral("website.json"), QStringLiteral("assets")};

// Equal names give equal digests, so an item can be followed from one event to the next without
// its name being shown.
QString summaryName(const QString& name)
{
    for (const QString& fixed : fixedNames) {
        if (name == fixed)
            return name;
    }
    return sha256Hex(name.toUtf8());
}

void summarise(const FileNode& node, const QString& path, SaveDiagnosticHistory::Event& summary)
{
    const std::optional<QDateTime>& date = node.modificationDate();
    summary.insert(path + QStringLiteral(":modified"),
                   date ? SaveDiagnosticHistory::dateText(*date) : QStringLiteral("not supplied"));
    if (const std::optional<FileNode::ContentsDigest> digest = node.contentsDigest()) {
        summary.insert(path + QStringLiteral(":sha256"), digest->sha256);
        summary.insert(path + QStringLiteral(":bytes"), QString::number(digest->size));
        return;
    }
    // Never loaded, so never hashed: the size is what the listing said.
    if (node.isRegularFile() && node.isLeftOnDisk() && node.diskStatus()) {
        summary.insert(path + QStringLiteral(":bytes"), QString::number(node.diskStatus()->size));
        return;
    }
    if (!node.isFolder()) {
        summary.insert(path + QStringLiteral(":type"), QStringLiteral("nonregular"));
        return;
    }
    // A folder without a child list adds only its date.
    if (!node.children())
        return;
    for (auto it = node.children()->constBegin(); it != node.children()->constEnd(); ++it) {
        if (it.value())
            summarise(*it.value(), path + u'/' + summaryName(it.key()), summary);
    }
}

} // namespace

// Both functions are called before the lock is taken, so they must bear being called from several
// threads at once.
SaveDiagnosticHistory::SaveDiagnosticHistory(RecordingSwitch isRecording, Clock now)
    : m_isRecording(std::move(isRecording)), m_now(std::move(now))
{}

QString SaveDiagnosticHistory::leftUnchanged(const QString& domain, int code)
{
    return QStringLiteral("Save-date check left unchanged: ") + domain + u' ' + QString::number(code);
}

void SaveDiagnosticHistory::record(const FileNode& tree, const QString& event)
{
    if (!m_isRecording())
        return;
    // Hashing may take a while; only the append itself needs the lock.
    Event entry = summary(tree);
    // Keys from the tree all begin with "project", so "event" and "time" cannot overwrite them.
    entry.insert(QStringLiteral("event"), event);
    entry.insert(QStringLiteral("time"), dateText(m_now()));
    append(std::move(entry));
}

void SaveDiagnosticHistory::note(const QString& event)
{
    if (!m_isRecording())
        return;
    append({{QStringLiteral("event"), event}, {QStringLiteral("time"), dateText(m_now())}});
}

void SaveDiagnosticHistory::append(Event event)
{
    const QMutexLocker locker(&m_lock);
    // The first event (usually the opening) stays; the most recent ones follow it.
    if (m_events.size() >= capacity)
        m_events.removeAt(1);
    // With ten events held, the one at index 1 goes, leaving nine, and the new one makes ten
    // again.
    m_events.append(std::move(event));
}

QList<SaveDiagnosticHistory::Event> SaveDiagnosticHistory::entries() const
{
    const QMutexLocker locker(&m_lock);
    return m_events;
}

SaveDiagnosticHistory::Event SaveDiagnosticHistory::summary(const FileNode& tree)
{
    Event result;
    summarise(tree, QStringLiteral("project"), result);
    return result;
}

QString SaveDiagnosticHistory::dateText(const QDateTime& date)
{
    // Converting to UTC first is what makes the fixed suffix true: 14:30 at +02:00 becomes
    // "12:30:00 +0000".
    return QLocale::c().toString(date.toUTC(), QStringLiteral("yyyy-MM-dd HH:mm:ss")) +
           QStringLiteral(" +0000");
}

bool SaveDiagnosticHistory::storedRecordingSwitch()
{
    return QSettings().value(recordingSettingKey, false).toBool();
}

} // namespace tovalen
