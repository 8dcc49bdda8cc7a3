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
};

} // namespace tovalen
