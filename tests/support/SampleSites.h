#pragma once

#include "model/Website.h"

namespace tovalen::test {

// A website whose first page shows one image.
inline Website siteWithImage(const QByteArray& bytes = "PNG image bytes", const QString& extension = "png")
{
    Website site;
    const MediaAsset asset(bytes, extension);
    site.assets.insert(asset.id(), asset);
    Component image(ComponentKind::Image);
    image.assetID = asset.id();
    Section section;
    section.components.append(image);
    site.pages[0].sections.append(section);
    return site;
}

} // namespace tovalen::test
