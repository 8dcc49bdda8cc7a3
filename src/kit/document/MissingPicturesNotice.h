#pragma once

#include "model/Website.h"

#include <QString>
#include <optional>

namespace tovalen {

// What the user is told on opening a package whose JSON names picture files that
// the package lacks: which files, and that the site opened without them.
struct MissingPicturesNotice
{
    QString text;
    QString informativeText;

    // None when every picture of `site` is there. `documentName` is the file name.
    static std::optional<MissingPicturesNotice> of(const Website& site, const QString& documentName);
    // What the user is told after a save that found pictures nowhere any more (their
    // temporary copies gone, the package without them), by file name, and saved them
    // as missing ones. None when `fileNames` is empty.
    static std::optional<MissingPicturesNotice> ofGone(const QStringList& fileNames,
                                                       const QString& documentName);
};

} // namespace tovalen
