/*
 * Turns a folder path into an in-memory Website. Callers enter through loadSite(), where the
 * presence of website.json decides between the archive reader and photoFolderSite(). A path that
 * is no folder, or a photo that cannot be opened, throws an Error, and no site is returned.
 */
#pragma once

// The website a command-line driver works on: a document package, or a plain folder
// of JPEG and PNG photos, which becomes one page with one image component per photo
// (what the benchmarks need).
#include "common/Error.h"
#include "document/FileNode.h"
#include "document/WebsiteArchive.h"
#include "model/Website.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tovalen::driver {

inline Website photoFolderSite(const QString& path)
{
    Website site;
    site.title = QFileInfo(path).fileName();
    // first() needs a page to be there, so this relies on a new Website already holding one.
    Page& page = site.pages.first();
    page.pageDescription = QStringLiteral("Photos");
    Section section;
    // QDir matches these filters regardless of case, so IMG.JPG is found too; subfolders are not
    // searched.
    const QFileInfoList photos =
        QDir(path).entryInfoList({QStringLiteral("*.jpg"), QStringLiteral("*.jpeg"), QStringLiteral("*.png")},
                                 QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& photo : photos) {
        QFile file(photo.filePath());
        if (!file.open(QIODevice::ReadOnly))
            throw Error(QStringLiteral("Tovalen.Export"), 3, u"Cannot read " + photo.filePath());
        // A .jpeg file is stored as "jpg" too.
        const QString extension = photo.suffix().compare(u"png", Qt::CaseInsensitive) == 0
                                      ? QStringLiteral("png")
                                      : QStringLiteral("jpg");
        const MediaAsset asset(file.readAll(), extension);
        site.assets.insert(asset.id(), asset);
        Component image(ComponentKind::Image);
        image.assetID = asset.id();
        image.content = photo.completeBaseName();
        section.components.append(image);
    }
    // The section is copied in, so this follows the loop; without photos it has no components.
    page.sections = {section};
    return site;
}

inline Website loadSite(const QString& path)
{
    if (!QFileInfo(path).isDir())
        throw Error(QStringLiteral("Tovalen.Export"), 3, u"Not a folder: " + path);
    if (QFileInfo::exists(QDir(path).filePath(QStringLiteral("website.json"))))
        return WebsiteArchive::read(*WebsiteArchive::readTree(path));
    return photoFolderSite(path);
}

} // namespace tovalen::driver
