/*
 * Builds the whole HTML document of one page: head, header with shared text and navigation,
 * sections, footer. The shorter html overloads supply a file name table or an icon cache and end
 * in the one that takes both, which bundles its inputs in a struct and appends the sections to a
 * single growing string. The embedding flag decides whether icon, styles and section backgrounds
 * are carried inline or linked as files beside the page. Titles, description and shared text are
 * escaped on the way in; section measures and colours pass through the number and color helpers.
 */
#include "render/HTMLRenderer.h"

#include "common/Error.h"
#include "render/AssetFiles.h"
#include "render/FaviconCache.h"

#include <QStringList>

namespace tovalen {

namespace {

// Gives nothing without a favicon asset, four links to files beside the page when not embedding,
// or a single 64 px PNG as a data address. The linked names are fixed here, so whatever writes the
// site's files has to use the same ones.
QString iconLinks(const Website& site, bool embedded, FaviconCache& icons)
{
    const std::optional<MediaAsset> icon = siteAsset(site, site.faviconAssetID);
    if (!icon)
        return QString();
    if (!embedded)
        return QStringLiteral(
            "<link rel=\"icon\" href=\"favicon.ico\" sizes=\"16x16 32x32 48x48\">\n"
            "<link rel=\"icon\" type=\"image/png\" sizes=\"32x32\" href=\"favicon-32.png\">\n"
            "<link rel=\"apple-touch-icon\" sizes=\"180x180\" href=\"apple-touch-icon.png\">\n"
            "<link rel=\"icon\" type=\"image/png\" sizes=\"64x64\" href=\"favicon.png\">");
    try {
        const QByteArray png = HTMLRenderer::faviconPNG(*icon, 64, icons);
        return u"<link rel=\"icon\" type=\"image/png\" sizes=\"64x64\" href=\"data:image/png;base64," +
               QString::fromLatin1(png.toBase64()) + u"\">";
    } catch (const Error&) {
        // A page without an icon is still a whole page.
        return QString();
    }
}

bool isBlank(const std::optional<QString>& text)
{
    return !text || text->trimmed().isEmpty();
}

// A browser title of spaces counts as unset. The fallback joins both titles: the page "About" on
// the site "Garden" gives "About — Garden".
QString documentTitle(const Website& site, const Page& page)
{
    if (!isBlank(page.browserTitle))
        return HTMLRenderer::escape(*page.browserTitle);
    return HTMLRenderer::escape(page.title + u" — " + site.title);
}

QString descriptionMeta(const Page& page)
{
    if (isBlank(page.pageDescription))
        return QString();
    return u"<meta name=\"description\" content=\"" + HTMLRenderer::escape(*page.pageDescription) + u"\">";
}

QString styleElement(const Website& site, bool embedded)
{
    if (embedded)
        return u"<style>\n" + HTMLRenderer::stylesheet(site) + u"\n</style>";
    return QStringLiteral("<link rel=\"stylesheet\" href=\"styles.css\">");
}

QString navigationLinks(const Website& site, const Page& current, const PageFileNames& fileNames)
{
    QStringList links;
    for (const Page& page : site.pages) {
        if (!page.isInNavigation())
            continue;
        // The stylesheet's nav a[aria-current] rule bolds and underlines this one link.
        const QString marker = page.id == current.id ? QStringLiteral(" aria-current=\"page\"") : QString();
        links.append(u"<a href=\"" + fileNames.filename(page.id) + u'"' + marker + u'>' +
                     HTMLRenderer::escape(page.title) + u"</a>");
    }
    return links.join(u'\n');
}

QString navigation(const Website& site, const Page& current, const PageFileNames& fileNames)
{
    const QString links = navigationLinks(site, current, fileNames);
    const SharedSiteContent shared = site.shared();
    // An unset choice counts as off. With the collapsible menu the same links are written twice,
    // and the stylesheet's 600 px media rule shows one copy at a time. The details element opens
    // and closes without any script.
    if (!shared.collapsiblePhoneMenu.value_or(false))
        return u"<nav aria-label=\"Main navigation\">" + links + u"</nav>";
    return u"<nav class=\"desktop-navigation\" aria-label=\"Main navigation\">" + links +
           u"</nav>\n<details class=\"phone-navigation\" style=\"text-align:" +
           shared.navigationAppearance().effectiveAlignment() +
           u"\"><summary>Menu</summary><nav aria-label=\"Phone navigation\">" + links + u"</nav></details>";
}

// An image component with neither an asset nor image data of its own does not count, so the eager
// loading goes to the next one that has a picture.
bool showsImage(const Website& site, const Component& component)
{
    return component.kind == ComponentKind::Image &&
           (site.asset(component).has_value() || component.imageData.has_value());
}

// The first image of the page loads eagerly: it is likely above the fold.
std::optional<QUuid> firstImageID(const Website& site, const Page& page)
{
    for (const Section& section : page.sections) {
        for (const Component& component : section.components) {
            if (showsImage(site, component))
                return component.id;
        }
    }
    return std::nullopt;
}

// Every count but two gives equal tracks: 3 becomes repeat(3,minmax(0,1fr)). The zero minimum lets
// a track get narrower than its content, so a wide item cannot push the grid out of the page.
QString columnTracks(const Section& section)
{
    const qint64 columns = section.effectiveColumns();
    if (columns != 2)
        return u"repeat(" + QString::number(columns) + u",minmax(0,1fr))";
    // 30 gives 30fr and 70fr. The limits lie evenly around 50, so a clamped pair still adds up to
    // 100: 10 gives 20fr and 80fr.
    const double first = section.effectiveFirstColumnPercent();
    return u"minmax(0," + HTMLRenderer::number(first, 20, 80) + u"fr) minmax(0," +
           HTMLRenderer::number(100 - first, 20, 80) + u"fr)";
}

QString verticalAlignment(const Section& section)
{
    const QString alignment = section.effectiveVerticalAlignment();
    if (alignment == u"center")
        return QStringLiteral("center");
    if (alignment == u"bottom")
        return QStringLiteral("end");
    return QStringLiteral("start");
}

// Keeps the site and the file names by reference, so it must not outlive the html call that fills
// it.
struct PageInput
{
    const Website& site;
    bool embedded;
    std::optional<QUuid> firstImage;
    const PageFileNames& fileNames;
};

// Sections are written straight into the page: building each as its own text and
// joining them would copy a large page several times over.
void appendSectionComponents(QString& out, const PageInput& in, const Section& section)
{
    // In a grid section the wrapper, not the component, is the grid item. The stylesheet's
    // .section-grid>div and .section-custom-spacing>div rules match on it.
    const bool wrapped = section.usesGridSpacing();
    for (qsizetype index = 0; index < section.components.size(); ++index) {
        if (index > 0)
            out += u'\n';
        if (wrapped)
            out += u"<div>";
        out += HTMLRenderer::componentMarkup(section.components[index], in.site, in.embedded, in.firstImage,
                                             in.fileNames);
        if (wrapped)
            out += u"</div>";
    }
}

void appendSection(QString& out, const PageInput& in, const Section& section)
{
    // Written twice below: as the padding itself and as --section-padding, which the stylesheet
    // compares with 24px on narrow screens. There a section with 60 px drops to 24, while one with
    // 10 px keeps its 10.
    const QString padding = HTMLRenderer::number(in.site.sectionPadding(section, false), 0, 120);
    const QString grid = section.usesGridSpacing() ? QStringLiteral(" section-grid") : QString();
    // Only for a section that stores its own row gap. The class removes the bottom margin of a
    // wrapper's last element, unless that is an hr, so the margin does not add to the gap.
    const QString custom = section.rowGap ? QStringLiteral(" section-custom-spacing") : QString();
    // The image declarations have to follow the background colour: the background shorthand resets
    // any background-image set before it.
    out += u"<section style=\"--section-padding:" + padding + u"px;padding:" + padding + u"px;background:" +
           HTMLRenderer::color(in.site.sectionBackground(section)) +
           HTMLRenderer::sectionImageCSS(section, in.site, in.embedded) +
           u"\">\n<div class=\"section-content" + grid + custom + u"\" style=\"--columns:" +
           QString::number(section.effectiveColumns()) + u";--column-tracks:" + columnTracks(section) +
           u";--vertical-alignment:" + verticalAlignment(section) + u";--column-gap:" +
           HTMLRenderer::number(section.effectiveColumnGap(), 0, 80) + u"px;--row-gap:" +
           HTMLRenderer::number(section.effectiveRowGap(), 0, 120) + u"px\">\n";
    appendSectionComponents(out, in, section);
    out += u"\n</div>\n</section>";
}

// Room for the text of a usual page: growing a long page step by step copies it
// over and over. A page with inline images still grows past it.
qsizetype usualPageLength(const Page& page)
{
    qsizetype components = 0;
    for (const Section& section : page.sections)
        components += section.components.size();
    // Ten components make room for 4096 + 10240 = 14336 characters.
    return 4096 + 1024 * components;
}

void appendSections(QString& out, const PageInput& in, const Page& page)
{
    // reserve takes a total, not an extra amount, so the head and header already written are
    // counted in.
    out.reserve(out.size() + usualPageLength(page));
    for (qsizetype index = 0; index < page.sections.size(); ++index) {
        if (index > 0)
            out += u'\n';
        appendSection(out, in, page.sections[index]);
    }
}

} // namespace

QString HTMLRenderer::html(const Website& site, const Page& page, bool embeddedAssets)
{
    // The temporary table lives until the call has returned, which keeps the reference in
    // PageInput valid.
    return html(site, page, embeddedAssets, PageFileNames(site));
}

QString HTMLRenderer::html(const Website& site, const Page& page, bool embeddedAssets,
                           const PageFileNames& fileNames)
{
    // This cache lasts for one page. To share icons between pages, pass a cache to one of the
    // overloads that take it.
    FaviconCache icons;
    return html(site, page, embeddedAssets, fileNames, icons);
}

QString HTMLRenderer::html(const Website& site, const Page& page, bool embeddedAssets, FaviconCache& icons)
{
    return html(site, page, embeddedAssets, PageFileNames(site), icons);
}

QString HTMLRenderer::html(const Website& site, const Page& page, bool embeddedAssets,
                           const PageFileNames& fileNames, FaviconCache& icons)
{
    // The first image is looked up before any section is written, because every component is
    // handed its id.
    const PageInput in{site, embeddedAssets, firstImageID(site, page), fileNames};
    // The charset stands first because browsers look for it in the first 1024 bytes; an inline
    // icon or stylesheet ahead of it could push it out of that range.
    QString out = u"<!doctype html>\n<html lang=\"en\">\n<head>\n  <meta charset=\"utf-8\">\n"
                  u"  <meta name=\"viewport\" content=\"width=device-width,initial-scale=1\">\n  " +
                  iconLinks(site, embeddedAssets, icons) + u"\n  <title>" + documentTitle(site, page) +
                  u"</title>\n  " + descriptionMeta(page) + u"\n  " + styleElement(site, embeddedAssets) +
                  u"\n</head>\n<body>\n  <header>\n" + sharedText(site, false) +
                  u"\n    <div class=\"site-navigation\">\n" + navigation(site, page, fileNames) +
                  u"\n    </div>\n  </header>\n  <main>\n";
    appendSections(out, in, page);
    out += u"\n  </main>\n" + sharedText(site, true) + u"\n</body>\n</html>";
    return out;
}

// Serves header and footer alike. The header text is a plain div because the page's own header
// element already surrounds it, while the footer text brings its footer element along, a direct
// child of body as the stylesheet's body>footer rule expects.
QString HTMLRenderer::sharedText(const Website& site, bool footer)
{
    const SharedSiteContent shared = site.shared();
    const bool enabled = footer ? shared.footerEnabled : shared.headerEnabled;
    const QString text = footer ? shared.footerText : shared.headerText;
    // Only an empty text is left out; one made of spaces still gets its element.
    if (!enabled || text.isEmpty())
        return QString();
    const SharedTextStyle appearance = footer ? shared.footerAppearance() : shared.headerAppearance();
    const QString element = footer ? QStringLiteral("footer") : QStringLiteral("div");
    const SiteDesign design = site.styles();
    // A new section follows the site's padding: in effect the design's padding, clamped.
    const Section defaultSection;
    // pre-wrap keeps the line breaks of the text, which HTML would fold into spaces, so no line
    // feed may be added between these tags. The padding goes through --section-padding because the
    // 600 px rule limits it here as it does for sections.
    return u'<' + element + u" class=\"shared-site-text\" style=\"font-family:" +
           fontStack(design.fontFamily) + u";font-size:" + number(design.bodySize, 12, 96) +
           u"px;white-space:pre-wrap;overflow-wrap:anywhere;--section-padding:" +
           number(site.sectionPadding(defaultSection, false), 0, 120) +
           u"px;padding:var(--section-padding);color:" + color(appearance.color) + u";background:" +
           color(appearance.background) + u";text-align:" + appearance.effectiveAlignment() +
           u"\"><div style=\"max-width:var(--site-width,1100px);margin:auto\">" + escape(text) + u"</div></" +
           element + u'>';
}

} // namespace tovalen
