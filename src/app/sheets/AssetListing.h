#pragma once

#include "model/Website.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace tovalen {

// What the "Site Images" sheet lists and says about a website's images, worked out
// from the website alone so that every change of it shows at once.
namespace AssetListing {

inline const QString allFilter = QStringLiteral("all");
inline const QString unusedFilter = QStringLiteral("unused");

// The images the filter lets through, ordered by identifier. A filter naming a page
// takes the images of that page's components, not its section backgrounds; a page
// that no longer exists gives none.
QList<MediaAsset> filtered(const Website& site, const QString& filter);

// The titles of the pages, in page order, whose components or section backgrounds
// show the image. The favicon is not a use.
QStringList usagePageTitles(const Website& site, const QString& assetID);
// "Not placed yet" or "Used on: " with the titles.
QString usageCaption(const QStringList& titles);
// The cell's name for assistive technology.
QString accessibleName(const QStringList& titles);

// The note under "Remove from Library" for the selected image, or none selected.
QString removeNote(const Website& site, const std::optional<QString>& selectedID);
// An image can be removed when it is stored and nothing refers to it.
bool canRemove(const Website& site, const std::optional<QString>& selectedID);

} // namespace AssetListing

} // namespace tovalen
