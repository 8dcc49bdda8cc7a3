// decode-image ROAD FILE: runs one road by which the site decodes an image file, so
// that its time and peak memory can be measured (e.g. with /usr/bin/time -v).
// ROAD: "icon" (the 64-pixel site icon), "optimise" (the export's optimisation at
// 2400 pixels) or "embedded" (the embedded page of a site that shows the file as
// its icon, a section background and an image). Prints the outcome and the time.
#include "render/HTMLRenderer.h"
#include "render/HTMLRendererImages.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <iostream>

namespace {

using namespace tovalen;

Website siteShowing(const MediaAsset& asset)
{
    Website site;
    site.assets.insert(asset.id(), asset);
    site.faviconAssetID = asset.id();
    Section section;
    section.backgroundAssetID = asset.id();
    section.backgroundSizing = QStringLiteral("full");
    Component image(ComponentKind::Image);
    image.assetID = asset.id();
    section.components = {image};
    site.pages.first().sections = {section};
    return site;
}

QString runRoad(const QString& road, const QByteArray& bytes, const QString& extension)
{
    const MediaAsset asset(bytes, extension);
    if (road == u"icon") {
        try {
            return QStringLiteral("icon of %1 bytes").arg(HTMLRenderer::faviconPNG(asset, 64).size());
        } catch (const std::exception& error) {
            return u"refused: " + QString::fromUtf8(error.what());
        }
    }
    if (road == u"optimise") {
        const QByteArray result = HTMLRenderer::optimizedImage(bytes, ImageExportOptions(true, 2400, 0.85));
        return result == bytes ? QStringLiteral("kept as it is") : QStringLiteral("re-encoded");
    }
    if (road == u"embedded") {
        const Website site = siteShowing(asset);
        const QString html = HTMLRenderer::html(site, site.pages.first(), true);
        return html.contains(u"rel=\"icon\"") ? QStringLiteral("page with icon")
                                              : QStringLiteral("page without icon");
    }
    return QString();
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    QFile file(arguments.value(1));
    if (arguments.size() != 2 || !file.open(QIODevice::ReadOnly)) {
        std::cerr << "usage: decode-image icon|optimise|embedded FILE\n";
        return 2;
    }
    const QString extension =
        QFileInfo(file).suffix().toLower() == u"png" ? QStringLiteral("png") : QStringLiteral("jpg");
    QElapsedTimer timer;
    timer.start();
    const QString outcome = runRoad(arguments[0], file.readAll(), extension);
    if (outcome.isEmpty()) {
        std::cerr << "unknown road\n";
        return 2;
    }
    std::cout << outcome.toStdString() << " in " << timer.elapsed() << " ms\n";
    return 0;
}
