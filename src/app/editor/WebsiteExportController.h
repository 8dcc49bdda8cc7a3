#pragma once

#include "common/CancellationToken.h"
#include "model/ImageExportOptions.h"
#include "model/Website.h"
#include "render/HTMLRendererExport.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace tovalen {

// Runs one window's folder export on a worker thread and reports its progress and
// outcome on the main thread. The worker works on its own copy of the website; it
// only checks the cancellation token and posts updates, so it never touches a
// controller that may be gone, and a cancelled or failed export still removes its
// unfinished folder after the window closed. Workers run in the global thread
// pool, which the application object waits for before the process ends.
class WebsiteExportController : public QObject
{
    Q_OBJECT
public:
    using Run =
        std::function<ImageExportReport(const Website&, const QString& folder, const ImageExportOptions&,
                                        const HTMLRenderer::ExportProgress&)>;
    using Reveal = std::function<bool(const QString& path)>;

    static inline const QString preparingStatus = QStringLiteral("Preparing website…");
    static inline const QString cancelingStatus = QStringLiteral("Canceling after the current image…");
    static inline const QString canceledMessage =
        QStringLiteral("Export canceled. The unfinished export folder was removed.");

    explicit WebsiteExportController(Reveal reveal, Run run = {}, QObject* parent = nullptr);
    ~WebsiteExportController() override;

    bool isRunning() const { return m_running; }
    bool isCanceling() const { return m_canceling; }
    double fraction() const { return m_fraction; }
    const QString& status() const { return m_status; }
    const std::optional<QString>& message() const { return m_message; }

    // Starts an export of `site` into the new folder `folder`; ignored while one runs.
    void start(const Website& site, const QString& folder, const ImageExportOptions& options);
    // Asks the running export to stop after its current step; ignored when idle.
    void cancel();

    // The outcome text of a finished export.
    static QString successMessage(const Website& site, const QString& folder,
                                  const ImageExportReport& report);

Q_SIGNALS:
    // Any of the observable values changed.
    void changed();
    // `message` took a new text.
    void messageChanged(const QString& message);

private:
    struct Outcome;
    void progress(double fraction, const QString& text);
    void finish(const Outcome& outcome);

    Reveal m_reveal;
    Run m_run;
    bool m_running = false;
    bool m_canceling = false;
    double m_fraction = 0;
    QString m_status = preparingStatus;
    std::optional<QString> m_message;
    std::optional<CancellationToken> m_token;
};

} // namespace tovalen
