#include "publish/PublishStaging.h"

#include "common/PrivateFolder.h"
#include "publish/PublishError.h"
#include "publish/PublishHistory.h"
#include "publish/PublishPlan.h"
#include "render/HTMLRendererExport.h"

#include <QDir>
#include <QUuid>

namespace tovalen {

PublishStaging::Exporter PublishStaging::rendererExport()
{
    return [](const Website& site, const QString& folder, const ImageExportOptions& imageOptions,
              const CancellationToken& cancellation) {
        HTMLRenderer::exportSite(site, folder, imageOptions, [&cancellation](double, const QString&) {
            cancellation.throwIfCancelled();
        });
    };
}

PublishStaging::Result PublishStaging::run(const Website& site, const Exporter& exporter,
                                           const CancellationToken& cancellation)
{
    Result result;
    result.folder = QDir(QDir::tempPath())
                        .filePath(QStringLiteral("Tovalen-Publish-") +
                                  QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
    try {
        exporter(site, result.folder, site.exportPreferences(), cancellation);
        result.files = PublishPlan::files(result.folder, cancellation);
        try {
            result.history = PublishHistory::load(*site.publishingConnection);
        } catch (const PublishError& error) {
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
