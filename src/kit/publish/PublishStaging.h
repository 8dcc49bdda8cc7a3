#pragma once

#include "common/CancellationToken.h"
#include "model/ImageExportOptions.h"
#include "model/Website.h"
#include "publish/PublishFile.h"
#include "publish/PublishHistoryMap.h"

#include <QList>
#include <QString>
#include <functional>

namespace tovalen {

// The background part of preparing a publish: the website exported into a new
// private "Tovalen-Publish-<UUID>" folder (0700, files 0600), listed and hashed,
// with the destination's history.
class PublishStaging
{
public:
    // Writes the website into the folder, an empty one made for it that only the
    // user can enter; stops with CancelledError when the token is cancelled. The
    // application passes the renderer's export.
    using Exporter =
        std::function<void(const Website& site, const QString& folder, const ImageExportOptions& imageOptions,
                           const CancellationToken& cancellation)>;

    struct Result
    {
        QString folder;
        QList<PublishFile> files;
        PublishHistoryMap history;
        // Set, with an empty history, when the destination's history could not be
        // read: every file then counts as changed, and publishing them replaces it.
        QString historyProblem;
    };

    // The site export of the renderer with private modes, stopping at its next step
    // once cancelled.
    static Exporter rendererExport();

    // Removes the folder again when any step fails. Throws what the exporter, the
    // listing or the history location throws.
    static Result run(const Website& site, const Exporter& exporter, const CancellationToken& cancellation);
};

} // namespace tovalen
