/*
 * Supplies the CSS of a page in two forms. The stylesheet is a constant block of base rules, with
 * a :root block of custom properties in front that carries the site's width, colours and
 * navigation alignment into those rules through var(). Apart from that, a section's background
 * image becomes inline declarations for its style attribute, with the picture either linked or
 * embedded as a data address. A missing asset or unreadable embedded file gives an empty text
 * there, and the section keeps its plain colour.
 */
#include "render/HTMLRenderer.h"

#include "render/AssetFiles.h"
#include "render/ImageDecoding.h"

#include <QFile>

#include <cmath>

namespace tovalen {

namespace {

// The base rules, one per line here for reading; the text itself has no line feed
// except the one after the navigation's media block.
const QString baseStylesheet = QStringLiteral(
    ".phone-navigation{display:none;color:var(--navigation-color,#243042);padding:20px 28px}"
    ".phone-navigation summary{cursor:pointer;}"
    ".phone-navigation nav{padding:20px 0 0}"
    ".phone-navigation summary:focus-visible,nav a:focus-visible{outline:2px solid "
    "currentColor;outline-offset:4px}"
    "@media(max-width:600px){.desktop-navigation{display:none}.phone-navigation{display:block}} \n"
    "*{box-sizing:border-box}"
    ".site-button{display:inline-block;padding:12px 24px;border-radius:8px;background:#2563eb;text-"
    "decoration:none;max-width:100%;overflow-wrap:anywhere}"
    ".site-button[aria-disabled]{opacity:.6}"
    ".text-link:focus-visible{outline:2px solid currentColor;outline-offset:2px}"
    ".image-link:focus-visible{outline:3px solid currentColor;outline-offset:3px}"
    ".site-button:focus-visible{outline:3px solid #111;outline-offset:3px}"
    "body{margin:0;min-height:100vh;display:flex;flex-direction:column;background:var(--site-background,#"
    "FFFFFF);color:#243042;font-family:-apple-system,BlinkMacSystemFont,'Segoe "
    "UI',sans-serif;line-height:1.6}"
    "header{width:100%}"
    ".site-navigation{width:100%;background:var(--navigation-background,#FFFFFF)}"
    "nav{color:var(--navigation-color,#243042);justify-content:var(--navigation-alignment,flex-start);"
    "padding:20px 28px;max-width:var(--site-width,1100px);margin:auto;display:flex;gap:24px;flex-wrap:wrap}"
    "nav a{color:inherit;text-decoration:none}"
    "nav a[aria-current]{font-weight:700;text-decoration:underline}"
    "main{width:100%;flex:1 0 auto;background:var(--site-background,#FFFFFF)}"
    "body>header,body>footer{flex-shrink:0}"
    "h1,h2,h3,h4,h5,h6,p{margin:0 0 20px;overflow-wrap:anywhere}"
    "img{max-width:100%;height:auto;display:block}"
    "section{overflow-wrap:anywhere}"
    ".section-content{width:100%;max-width:var(--site-width,1100px);margin-inline:auto} "
    ".section-grid{display:grid;align-items:var(--vertical-alignment,start);grid-template-columns:var(--"
    "column-tracks);column-gap:var(--column-gap,16px);row-gap:var(--row-gap,16px)}"
    ".section-custom-spacing>div>:last-child:not(hr){margin-bottom:0!important}"
    ".section-grid>div{min-width:0}"
    "@media(max-width:600px){.section-grid{grid-template-columns:1fr}section,.shared-site-text{padding:min("
    "24px,var(--section-padding))!important}}");

// The base rules with one declaration a line. Made from the constant each time it
// is asked for; the three replacements run in this order over the whole text.
QString reformattedBase()
{
    // "header{width:100%}" becomes three lines: selector, indented declaration, closing brace. The
    // replacements know nothing of CSS strings, so a base rule must not hold a brace or semicolon
    // inside quotes: the added line feed would break the string.
    QString text = baseStylesheet;
    text.replace(u'{', QStringLiteral(" {\n  "));
    text.replace(u';', QStringLiteral(";\n  "));
    text.replace(u'}', QStringLiteral("\n}\n"));
    return text;
}

// The navigation is a flex container, so its alignment is written as a justify-content value.
// Every word other than center and right falls to flex-start.
QString navigationJustification(const QString& alignment)
{
    if (alignment == u"center")
        return QStringLiteral("center");
    if (alignment == u"right")
        return QStringLiteral("flex-end");
    return QStringLiteral("flex-start");
}

QString overlayColor(const Section& section)
{
    const QString stored = section.overlayColor.value_or(QStringLiteral("#000000"));
    // The opacity becomes the last two digits of an eight-digit colour: 0.5 * 255 is cut to 127,
    // or 7F, so black turns into #0000007F. The padding to two digits matters for low values: 5
    // has to be written 05, or the colour would have seven digits.
    const int alpha = int(section.effectiveOverlayOpacity() * 255);
    return HTMLRenderer::color(stored) + QStringLiteral("%1").arg(alpha, 2, 16, QLatin1Char('0')).toUpper();
}

std::optional<QString> backgroundAddress(const Section& section, const MediaAsset& asset, bool embedded)
{
    // The linked file is named after the section, not the asset, so two sections with the same
    // picture point to two files. Whatever fills the assets folder has to build the same name,
    // with the id in upper case. Nothing is read from disk in this case.
    if (!embedded)
        return u"assets/background-" + section.id.toString(QUuid::WithoutBraces).toUpper() + u'.' +
               asset.fileExtension();
    const std::optional<QByteArray> bytes = readAssetFile(asset);
    if (!bytes)
        return std::nullopt;
    return imageDataAddress(asset.fileExtension(), *bytes);
}

} // namespace

QString HTMLRenderer::css()
{
    return baseStylesheet;
}

QString HTMLRenderer::stylesheet(const Website& site)
{
    const SharedTextStyle navigation = site.shared().navigationAppearance();
    // The fraction is cut, not rounded: 1100.7 gives 1100.
    const QString width = QString::number(qint64(site.effectiveContentWidth()));
    const QString properties = u":root{--site-width:" + width + u"px;--site-background:" +
                               color(site.styles().background()) + u";--navigation-background:" +
                               color(navigation.background) + u";--navigation-color:" +
                               color(navigation.color) + u";--navigation-alignment:" +
                               navigationJustification(navigation.effectiveAlignment()) + u"}\n";
    return properties + reformattedBase();
}

// Each piece begins with a semicolon and none ends with one, because the caller appends the result
// directly after a value.
QString HTMLRenderer::sectionImageCSS(const Section& section, const Website& site, bool embedded)
{
    const std::optional<MediaAsset> asset = siteAsset(site, section.backgroundAssetID);
    if (!asset)
        return QString();
    const std::optional<QString> address = backgroundAddress(section, *asset, embedded);
    if (!address)
        return QString();
    const QString overlay = overlayColor(section);
    const bool full = section.showsFullBackgroundImage();
    // A full image is centred. Otherwise the two crop positions become percentages: 0.25 and 0.5
    // give "25% 50%".
    const QString position =
        full ? QStringLiteral("50% 50%")
             : number(Component::cropPosition(section.backgroundX) * 100, 0, 100) + u"% " +
                   number(Component::cropPosition(section.backgroundY) * 100, 0, 100) + u'%';
    QString result;
    // Narrows the section itself to the content width, so that the picture ends where the content
    // does.
    if (section.backgroundMatchesContent())
        result += u";max-width:" + number(site.effectiveContentWidth(), 640, 1920) + u"px;margin-inline:auto";
    // A background gives its element no size, so the section takes on the picture's proportions
    // and centres its content in them. This opens the asset's file even when the page only links
    // to it; if no size can be read, the content alone sets the height.
    if (full) {
        if (const std::optional<double> ratio = sectionBackgroundRatio(section, site))
            result += u";aspect-ratio:" + number(*ratio, 0.01, 10000) + u";display:grid;place-items:center";
    }
    // A gradient between two equal colours is a flat tint, and the first layer listed lies on top
    // of the picture. The address is in single quotes because the style attribute around it uses
    // double ones.
    result += u";background-image:linear-gradient(" + overlay + u',' + overlay + u"),url('" + *address +
              u"');background-size:" + (full ? QStringLiteral("contain") : QStringLiteral("cover")) +
              u";background-position:" + position + u";background-repeat:no-repeat";
    return result;
}

std::optional<double> HTMLRenderer::sectionBackgroundRatio(const Section& section, const Website& site)
{
    const std::optional<MediaAsset> asset = siteAsset(site, section.backgroundAssetID);
    if (!asset)
        return std::nullopt;
    QFile file(asset->filePath());
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const std::optional<QSize> size = ImageDecoding::uprightSize(&file);
    if (!size)
        return std::nullopt;
    // The cast has to come before the division: 1600 by 900 gives about 1.78, where whole numbers
    // would give 1.
    return double(size->width()) / size->height();
}

} // namespace tovalen
