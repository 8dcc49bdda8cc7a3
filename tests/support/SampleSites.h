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

// A website titled `title` whose first page holds one text, "Words".
inline Website textSite(const QString& title)
{
    Website site;
    site.version = 1;
    site.title = title;
    Component words(ComponentKind::Text);
    words.content = QStringLiteral("Words");
    site.pages[0].sections = {Section()};
    site.pages[0].sections[0].components = {words};
    return site;
}

// `site` with one more picture, of `bytes`, shown last in the first section of its
// first page.
inline Website withPicture(Website site, const QByteArray& bytes, const QString& extension = "png")
{
    const MediaAsset asset(bytes, extension);
    site.assets.insert(asset.id(), asset);
    Component image(ComponentKind::Image);
    image.assetID = asset.id();
    site.pages[0].sections[0].components.append(image);
    return site;
}

// A text site titled `title` with `pictures` pictures, so that saving it as a package
// takes many steps.
inline Website pictureSite(const QString& title, int pictures)
{
    Website site = textSite(title);
    for (int number = 0; number < pictures; ++number)
        site = withPicture(site, QByteArray("picture ") + QByteArray::number(number));
    return site;
}

} // namespace tovalen::test
