/*
 * Exports a site into a fresh private folder, hashes what was written and loads the destination's
 * history, in that order because the listing needs the finished export. The caller gets the folder
 * only on success. The site must have a publishing connection.
 */
#include "publish/PublishStaging.h"

#include "common/PrivateFolder.h"
#include "publish/PublishError.h"
#include "publish/PublishHistory.h"
#include "publish/PublishPlan.h"
#include "render/HTMLRendererExport.h"

namespace tovalen {

PublishStaging::Exporter PublishStaging::rendererExport()
{
    return [](const Website& site, const QString& folder, const ImageExportOptions& imageOptions,
              const CancellationToken& cancellation) {
        // The progress callback serves only to stop the export, by throwing through the renderer.
        HTMLRenderer::exportSiteIntoPrivateFolder(
            site, folder, imageOptions,
            [&cancellation](double, const QString&) { cancellation.throwIfCancelled(); });
    };
}

PublishStaging::Result PublishStaging::run(const Website& site, const Exporter& exporter,
                                           const CancellationToken& cancellation)
{
    Result result;
    // Private from the start: the staged files are the site before it is public.
    result.folder = createPrivateTemporaryFolder(QStringLiteral("Publish"));
    try {
        exporter(site, result.folder, site.exportPreferences(), cancellation);
        result.files = PublishPlan::files(result.folder, cancellation);
        try {
            result.history = PublishHistory::load(*site.publishingConnection);
        } catch (const PublishError& error) {
            // An unreadable history alone is tolerated; other errors end the staging through the
            // outer handler.
            if (error.code() != PublishError::UnreadableHistory)
                throw;
            result.historyProblem = error.text();
        }
    } catch (...) {
        removeFolderQuietly(result.folder);
        throw;
    }
    return result;
}

} // namespace tovalen
