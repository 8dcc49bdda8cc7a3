#pragma once

#include "model/ImageExportOptions.h"
#include "model/Website.h"
#include "render/ImageExportReport.h"

#include <QString>
#include <functional>

namespace tovalen {

namespace HTMLRenderer {

// Receives the share of the work done (0...1) and a text for the user. It runs on
// the exporting thread and is the one place where an export can be stopped: an
// exception it throws ends the export and reaches the caller.
using ExportProgress = std::function<void(double fraction, const QString& text)>;

// Writes the website as a static site into `folder`, which must not exist yet and
// whose parent must: one HTML file per page, "styles.css", "assets/" with one
// (optionally optimised) image per section background and image component, and
// the four icon files when the site has an icon. Pages and images are made by
// `workers` threads (0: one per processor) while progress, the report and failures
// come in page order on the calling thread, as from one thread; the files are the
// same whatever the number of workers. On any failure after the folder
// was made, the folder is removed before the error is rethrown.
// Throws FileError (WriteFileExists when the path is taken, read and write
// failures), Error "Tovalen.Export" (1: the unfinished folder stayed behind; 2: two
// images or pages would share one file) or whatever `progress` throws.
ImageExportReport exportSite(const Website& site, const QString& folder,
                             const ImageExportOptions& imageOptions = ImageExportOptions(false, 2400, 0.85),
                             const ExportProgress& progress = {}, int workers = 0);

// As exportSite, into `folder`, which exists, is empty and is for the user alone (a
// staging folder in the shared temporary folder): the folders it makes get mode 0700
// and its files 0600, whatever the umask. On failure the folder is removed.
ImageExportReport exportSiteIntoPrivateFolder(const Website& site, const QString& folder,
                                              const ImageExportOptions& imageOptions,
                                              const ExportProgress& progress = {}, int workers = 0);

} // namespace HTMLRenderer

} // namespace tovalen
