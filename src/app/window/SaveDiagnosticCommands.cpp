/*
 * Adds two Help menu actions: one tied in both directions to the recording switch, the other
 * producing a diagnostic report. The report passes through three steps: writeReport() gathers the
 * inputs and asks for a path, a pool thread builds the bytes, and finishReport() writes them back
 * on the main thread. A failure travels between the steps as text, with empty text meaning
 * success.
 */
#include "window/SaveDiagnosticCommands.h"

#include "common/Error.h"
#include "common/FileWriting.h"
#include "document/DocumentDialogs.h"
#include "document/DocumentFile.h"
#include "document/SaveDiagnosticReport.h"
#include "document/SaveDiagnosticsSwitch.h"
#include "document/SiteDocument.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QPointer>
#include <QSysInfo>
#include <QThreadPool>

namespace tovalen {

SaveDiagnosticCommands::SaveDiagnosticCommands(QMenu* helpMenu, QWidget* window, SiteDocument& document,
                                               std::shared_ptr<DocumentFile> file, DocumentDialogs& dialogs,
                                               SaveDiagnosticsSwitch& recording)
    : QObject(window), m_window(window), m_document(document), m_file(std::move(file)), m_dialogs(dialogs)
{
    m_record = helpMenu->addAction(QStringLiteral("Record Save Diagnostics"));
    m_record->setCheckable(true);
    // Set before the connections are made, so the starting state is not sent back to the switch.
    m_record->setChecked(recording.isOn());
    connect(m_record, &QAction::toggled, &recording, &SaveDiagnosticsSwitch::setOn);
    // The two connections form a ring, which comes to rest because setChecked() emits toggled only
    // when the state really changes.
    connect(&recording, &SaveDiagnosticsSwitch::changed, m_record, &QAction::setChecked);

    m_report = helpMenu->addAction(QStringLiteral("Save Document Diagnostic Report…"));
    connect(m_report, &QAction::triggered, this, &SaveDiagnosticCommands::writeReport);
}

void SaveDiagnosticCommands::writeReport()
{
    // Without a file location there is no dialog and no reportFinished().
    const std::optional<QString> location = m_file->fileLocation();
    if (!location)
        return;
    SaveDiagnosticReport::Inputs inputs;
    inputs.location = *location;
    // Document and file are read here, on the main thread; the worker gets only the inputs, the
    // path and a guarded pointer.
    inputs.events = m_document.saveDiagnostics().entries();
    const std::optional<QDateTime> date = m_file->fileModificationDate();
    inputs.frameworkDate = date ? SaveDiagnosticHistory::dateText(*date) : QStringLiteral("unknown");
    inputs.appBuild = QCoreApplication::applicationVersion();
    inputs.system = QSysInfo::prettyProductName() + QStringLiteral(" (") + QSysInfo::kernelType() + u' ' +
                    QSysInfo::kernelVersion() + u')';

    const std::optional<QString> path = m_dialogs.chooseDiagnosticReportLocation(
        m_window, SaveDiagnosticReport::proposedFileName, SaveDiagnosticReport::panelMessage);
    // A missing path and an empty one both count as a cancel.
    if (!path || path->isEmpty())
        return;

    QThreadPool::globalInstance()->start([inputs, path = *path, self = QPointer(this)]() mutable {
        // The capture time is set on the task's own inputs, after the dialog has closed; this is
        // why the lambda is mutable.
        inputs.captured = QDateTime::currentDateTimeUtc();
        QByteArray report;
        QString failure;
        try {
            report = SaveDiagnosticReport::build(inputs);
        } catch (const Error& error) {
            failure = error.text();
        }
        // The window may close meanwhile; then the report is simply dropped.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, path, report, failure] {
                // The call is queued to the application object, which does not depend on the
                // window, and self is tested in the main thread, where the window's objects are
                // deleted, so it cannot vanish between test and use.
                if (self)
                    self->finishReport(path, report, failure);
            },
            Qt::QueuedConnection);
    });
}

void SaveDiagnosticCommands::finishReport(const QString& path, const QByteArray& report,
                                          const QString& failure)
{
    QString error = failure;
    // Nothing is written after a failed build; build and write errors share the one failure path
    // below.
    if (error.isEmpty()) {
        try {
            writeFileAtomically(path, report);
        } catch (const Error& failed) {
            error = failed.text();
        }
    }
    if (!error.isEmpty()) {
        m_dialogs.showFailure(m_window, SaveDiagnosticReport::failureTitle,
                              SaveDiagnosticReport::failureTitle, error);
        Q_EMIT reportFinished(false);
        return;
    }
    m_dialogs.revealFile(path);
    Q_EMIT reportFinished(true);
}

} // namespace tovalen
