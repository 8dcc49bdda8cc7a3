#include "canvas/CanvasFont.h"

#include <QFontDatabase>
#include <QStringList>

namespace tovalen {

namespace {

// Scene units are CSS pixels, which the canvas lays out at 96 per inch.
constexpr double pointsPerCssPixel = 72.0 / 96.0;

QStringList canvasFamilies(const QString& family)
{
    if (family == u"serif") {
        // The site's stylesheet asks for Georgia first; only where it is installed does the browser use it.
        if (QFontDatabase::hasFamily(QStringLiteral("Georgia")))
            return {QStringLiteral("Georgia")};
        return {QStringLiteral("serif")};
    }
    if (family == u"monospace")
        return {QStringLiteral("monospace")};
    return {QStringLiteral("sans-serif")};
}

} // namespace

QFont CanvasFont::make(const QString& family, double pixels)
{
    QFont font;
    font.setFamilies(canvasFamilies(family));
    font.setStyleHint(family == u"monospace" ? QFont::Monospace
                      : family == u"serif"   ? QFont::Serif
                                             : QFont::SansSerif);
    // setPixelSize rounds to whole pixels; a point size keeps the fraction.
    font.setPointSizeF(pixels * pointsPerCssPixel);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

} // namespace tovalen
