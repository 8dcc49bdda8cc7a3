#pragma once

#include "document/SaveDiagnosticHistory.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

namespace tovalen {

// The save-diagnostics report: a document's recorded events beside a fresh summary
// of its file on disk and a few facts about the system, as pretty-printed JSON with
// sorted keys. Holds dates, checksums and sizes, never page text, images or names.
namespace SaveDiagnosticReport {

inline const QString proposedFileName = QStringLiteral("Quenbry-Save-Diagnostics.json");
inline const QString panelMessage =
    QStringLiteral("Contains file checksums and dates, not page text, images, or passwords. Save a report "
                   "before and after reproducing the warning.");
inline const QString failureTitle = QStringLiteral("Could not save diagnostic report");
inline const QString note =
    QStringLiteral("Prepared saves may fail. A changed checksum does not identify which process changed the "
                   "file. This report does not resolve conflicts.");

struct Inputs
{
    // The document's file.
    QString location;
    QList<SaveDiagnosticHistory::Event> events;
    // The file date the document framework remembered, in the date text form, or "unknown".
    QString frameworkDate;
    // The application's version; "unknown" when empty.
    QString appBuild;
    QString system;
    QDateTime captured;
};

// Reads the document's file and assembles the report. Throws FileError when the
// file cannot be read. Runs on any thread.
QByteArray build(const Inputs& inputs);

} // namespace SaveDiagnosticReport

} // namespace tovalen
