#pragma once

#include "document/FileNode.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QString>
#include <functional>

namespace tovalen {

// A short, optional record of what happened to a document's file around opening and
// saving: each event holds its text, its time and, for a file tree, a summary of
// dates, checksums and sizes. Names other than the package's two fixed names appear
// only as digests, so an event never reveals what the website contains.
//
// Shared between the threads that read, save and check a document; every operation
// takes the history's own lock.
class SaveDiagnosticHistory
{
public:
    using Event = QMap<QString, QString>;
    using RecordingSwitch = std::function<bool()>;
    using Clock = std::function<QDateTime()>;

    static constexpr qsizetype capacity = 10;

    static inline const QString recordingSettingKey = QStringLiteral("Tovalen.recordSaveDiagnostics");
    static inline const QString openedDocument = QStringLiteral("Opened document");
    static inline const QString frameworkWrapperBeforeSave = QStringLiteral("Framework wrapper before save");
    static inline const QString preparedSave =
        QStringLiteral("Prepared save (not confirmation of disk write)");
    static inline const QString verifiedSavedContents =
        QStringLiteral("Verified saved contents; reconciled metadata date");
    // The note of a check that failed with the given error.
    static QString leftUnchanged(const QString& domain, int code);

    // By default recording follows the stored user setting and times are the current time.
    explicit SaveDiagnosticHistory(RecordingSwitch isRecording = storedRecordingSwitch,
                                   Clock now = currentTime);
    SaveDiagnosticHistory(const SaveDiagnosticHistory&) = delete;
    SaveDiagnosticHistory& operator=(const SaveDiagnosticHistory&) = delete;

    // Both do nothing while recording is off.
    void record(const FileNode& tree, const QString& event);
    void note(const QString& event);

    // A copy of the events, oldest first.
    QList<Event> entries() const;

    // The tree's summary, walked from the path "project".
    static Event summary(const FileNode& tree);
    // "2024-05-01 12:30:00 +0000".
    static QString dateText(const QDateTime& date);

    static bool storedRecordingSwitch();
    static QDateTime currentTime() { return QDateTime::currentDateTimeUtc(); }

private:
    void append(Event event);

    RecordingSwitch m_isRecording;
    Clock m_now;
    mutable QMutex m_lock;
    QList<Event> m_events;
};

} // namespace tovalen
