/*
 * Runs one website export at a time on a pool thread and reports it on the main thread. start()
 * hands the worker copies of its input; progress and the final outcome come back as posts that
 * check whether the controller still exists. Because progress() and finish() run on the main
 * thread, like start() and cancel(), the members need no lock. cancel() only asks the worker to
 * stop, and the export counts as running until finish() arrives.
 */
#include "editor/WebsiteExportController.h"

#include "common/ByteCount.h"
#include "common/CancelledError.h"
#include "common/CountText.h"
#include "common/ErrorText.h"
#include "common/MainThreadPost.h"

#include <QDir>
#include <QPointer>
#include <QThreadPool>
#include <exception>

namespace tovalen {

struct WebsiteExportController::Outcome
{
    enum class Kind
    {
        Finished,
        Cancelled,
        Failed
    };
    // Failed is the starting value, so the handler for unknown exceptions has only the text to
    // fill in.
    Kind kind = Kind::Failed;
    QString folder;
    // The success message, or the failure's text.
    QString text;
};

WebsiteExportController::WebsiteExportController(Reveal reveal, Run run, QObject* parent)
    : QObject(parent), m_reveal(std::move(reveal)),
      m_run(run ? std::move(run)
                : Run([](const Website& site, const QString& folder, const ImageExportOptions& options,
                         const HTMLRenderer::ExportProgress& progress) {
                      return HTMLRenderer::exportSite(site, folder, options, progress);
                  }))
{}

WebsiteExportController::~WebsiteExportController()
{
    // A worker that outlives its window still stops and removes its folder.
    if (m_token)
        m_token->cancel();
}

void WebsiteExportController::start(const Website& site, const QString& folder,
                                    const ImageExportOptions& options)
{
    // Also holds after a cancel until the worker has ended, so a new export cannot start beside
    // one that is still stopping.
    if (m_running)
        return;
    m_running = true;
    m_canceling = false;
    m_fraction = 0;
    m_status = preparingStatus;
    m_message.reset();
    const CancellationToken token;
    m_token = token;
    Q_EMIT changed();

    // Made here, on the main thread, and only moved into the worker's posts.
    const auto controller = std::make_shared<const QPointer<WebsiteExportController>>(this);
    // The run gets no token of its own: a cancel reaches it as the exception thrown by its next
    // report. A run that makes no further report ends as finished, despite the cancel.
    const HTMLRenderer::ExportProgress report = [token, controller](double fraction, const QString& text) {
        token.throwIfCancelled();
        postToMainThread([controller, fraction, text] {
            if (*controller)
                (*controller)->progress(fraction, text);
        });
    };
    QThreadPool::globalInstance()->start([run = m_run, site, folder, options, report, controller] {
        Outcome outcome;
        outcome.folder = folder;
        try {
            const ImageExportReport written = run(site, folder, options, report);
            outcome.kind = Outcome::Kind::Finished;
            // Built on the worker from its own copies, without touching the controller, which may
            // be gone by now.
            outcome.text = successMessage(site, folder, written);
        } catch (const CancelledError&) {
            outcome.kind = Outcome::Kind::Cancelled;
        } catch (...) {
            outcome.text = errorText(std::current_exception());
        }
        // Posted after the progress reports, from the same thread, and for each kind of outcome,
        // since finish() is what clears the running flag.
        postToMainThread([controller, outcome] {
            if (*controller)
                (*controller)->finish(outcome);
        });
    });
}

void WebsiteExportController::progress(double fraction, const QString& text)
{
    // Reports after the end or after a cancel request are dropped, so the cancel's
    // text is never overwritten.
    if (!m_running || m_canceling)
        return;
    m_fraction = fraction;
    m_status = text;
    Q_EMIT changed();
}

void WebsiteExportController::cancel()
{
    if (!m_running)
        return;
    // Set before the signal, so that progress posts already queued are dropped and the status
    // stays as written here.
    m_canceling = true;
    m_status = cancelingStatus;
    if (m_token)
        m_token->cancel();
    Q_EMIT changed();
}

void WebsiteExportController::finish(const Outcome& outcome)
{
    m_running = false;
    m_token.reset();
    // The outcome decides, not the cancel flag, so an export that completed before noticing a
    // cancel is still reported as exported.
    switch (outcome.kind) {
    case Outcome::Kind::Finished:
        m_message = outcome.text;
        // Without a reveal function nothing is opened and no note is added; a failed reveal adds
        // to the success message, since the files are written.
        if (m_reveal && !m_reveal(outcome.folder))
            *m_message += QStringLiteral("\nThe exported folder could not be opened in the file manager.");
        break;
    case Outcome::Kind::Cancelled:
        m_message = canceledMessage;
        break;
    case Outcome::Kind::Failed:
        m_message = QStringLiteral("Export failed: ") + outcome.text;
        break;
    }
    // Sent once the running flag and message are final, so listeners read the finished state.
    Q_EMIT changed();
    Q_EMIT messageChanged(*m_message);
}

QString WebsiteExportController::successMessage(const Website& site, const QString& folder,
                                                const ImageExportReport& report)
{
    return QStringLiteral("Exported ") +
           countText(site.pages.size(), QStringLiteral("page"), QStringLiteral("pages")) +
           QStringLiteral(" to ") + QDir::toNativeSeparators(folder) + QStringLiteral(".\n\nPage images: ") +
           byteCountText(report.exportedBytes) + QStringLiteral(". Optimized ") +
           QString::number(report.optimizedCount) + QStringLiteral(" of ") +
           countText(report.imageCount, QStringLiteral("image"), QStringLiteral("images")) +
           QStringLiteral(", saving ") + byteCountText(report.savedBytes()) +
           QStringLiteral(". Originals in your project are unchanged.");
}

} // namespace tovalen
