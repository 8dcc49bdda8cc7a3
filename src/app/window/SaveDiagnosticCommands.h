#pragma once

#include <QObject>
#include <memory>

class QAction;
class QMenu;
class QWidget;

namespace tovalen {

class DocumentDialogs;
class DocumentFile;
class SaveDiagnosticsSwitch;
class SiteDocument;

// The two save-diagnostics items at the end of a document window's Help menu: the
// recording switch and the report of this window's document. The report takes the
// events and the file from the same document, the one of the window it belongs to.
class SaveDiagnosticCommands : public QObject
{
    Q_OBJECT
public:
    SaveDiagnosticCommands(QMenu* helpMenu, QWidget* window, SiteDocument& document,
                           std::shared_ptr<DocumentFile> file, DocumentDialogs& dialogs,
                           SaveDiagnosticsSwitch& recording);

    QAction* recordAction() const { return m_record; }
    QAction* reportAction() const { return m_report; }

    // Asks where to save the report, builds it off the main thread and writes it.
    void writeReport();

Q_SIGNALS:
    // After a report was written (true) or failed (false); not after a cancel.
    void reportFinished(bool written);

private:
    void finishReport(const QString& path, const QByteArray& report, const QString& failure);

    QWidget* m_window;
    SiteDocument& m_document;
    std::shared_ptr<DocumentFile> m_file;
    DocumentDialogs& m_dialogs;
    QAction* m_record = nullptr;
    QAction* m_report = nullptr;
};

} // namespace tovalen
