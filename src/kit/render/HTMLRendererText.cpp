#include "render/HTMLRenderer.h"

#include <QUrl>

namespace tovalen {

namespace {

// Control and format characters (a tab, a zero-width joiner) never reach an address.
bool hasInvisibleCharacters(const QString& text)
{
    for (const char32_t scalar : text.toUcs4()) {
        const QChar::Category category = QChar::category(scalar);
        if (category == QChar::Other_Control || category == QChar::Other_Format)
            return true;
    }
    return false;
}

// In a web address a browser reads "\" as "/" up to the query. QUrl keeps it as a
// character instead, so "https://good.example\@evil.invalid/" would be written with
// the user name "good.example\" and the host evil.invalid, while a browser given the
// typed text goes to good.example. Reading it the browser's way first keeps the host.
// Mail addresses are not read that way, and no other scheme is ever written.
QString withBrowserSlashes(const QString& text)
{
    const qsizetype colon = text.indexOf(u':');
    const QString scheme = text.left(colon).toLower();
    if (colon <= 0 || (scheme != u"http" && scheme != u"https"))
        return text;
    QString result = text;
    for (qsizetype index = colon + 1; index < result.size(); ++index) {
        if (result[index] == u'?' || result[index] == u'#')
            break;
        if (result[index] == u'\\')
            result[index] = u'/';
    }
    return result;
}

std::optional<QString> outsideDestination(const std::optional<QString>& link)
{
    const QString text = link.value_or(QString()).trimmed();
    if (hasInvisibleCharacters(text))
        return std::nullopt;
    const QUrl url(withBrowserSlashes(text), QUrl::TolerantMode);
    if (!url.isValid() || url.scheme().isEmpty())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    const bool web = (scheme == u"http" || scheme == u"https") && !url.host().isEmpty();
    const bool mail = scheme == u"mailto" && !url.path().isEmpty();
    if (!web && !mail)
        return std::nullopt;
    // Fully encoded, so that a space typed into an address cannot break the attribute's URL.
    return url.toString(QUrl::FullyEncoded);
}

bool isWebAddress(const QString& destination)
{
    const QString scheme = QUrl(destination, QUrl::TolerantMode).scheme().toLower();
    return scheme == u"http" || scheme == u"https";
}

// Links to the site's own pages never open a new tab, so no file name is needed here.
QString newTabFor(std::optional<bool> opensInNewTab, const std::optional<QUuid>& targetPageID,
                  const std::optional<QString>& link)
{
    if (!opensInNewTab.value_or(false) || targetPageID)
        return QString();
    const std::optional<QString> target = outsideDestination(link);
    if (!target || !isWebAddress(*target))
        return QString();
    return QStringLiteral(" target=\"_blank\" rel=\"noopener noreferrer\"");
}

std::optional<QString> destinationFor(const std::optional<QUuid>& targetPageID,
                                      const std::optional<QString>& link, const PageFileNames& fileNames)
{
    if (targetPageID)
        return fileNames.find(*targetPageID);
    return outsideDestination(link);
}

QString runDeclarations(const TextStyle& style, const Component& component, const Website& site)
{
    QString declarations;
    const auto add = [&declarations](const QString& declaration) {
        if (!declarations.isEmpty())
            declarations += u';';
        declarations += declaration;
    };
    if (style.bold)
        add(*style.bold ? QStringLiteral("font-weight:700") : QStringLiteral("font-weight:400"));
    if (style.italic)
        add(*style.italic ? QStringLiteral("font-style:italic") : QStringLiteral("font-style:normal"));
    if (style.underline)
        add(*style.underline ? QStringLiteral("text-decoration:underline")
                             : QStringLiteral("text-decoration:none"));
    if (style.fontSize)
        add(u"font-size:" + HTMLRenderer::textSizeCSS(*style.fontSize, component, site));
    if (style.color)
        add(u"color:" + HTMLRenderer::color(*style.color));
    return declarations;
}

// A run links the way a button with the run's link settings would.
QString linkedPiece(const QString& piece, const TextStyle& style, const PageFileNames& fileNames)
{
    if (!style.targetPageID && !style.link)
        return piece;
    const std::optional<QString> target = destinationFor(style.targetPageID, style.link, fileNames);
    if (!target)
        return piece;
    const QString decoration =
        style.underline == false ? QStringLiteral("none") : QStringLiteral("underline");
    return u"<a class=\"text-link\" href=\"" + HTMLRenderer::escape(*target) + u'"' +
           newTabFor(style.opensInNewTab, style.targetPageID, style.link) +
           u" style=\"color:inherit;text-decoration:" + decoration + u"\">" + piece + u"</a>";
}

} // namespace

QString HTMLRenderer::styledText(const Component& component, const Website& site)
{
    // The file-name table is only worth making when a run links to a page.
    bool linksToPages = false;
    for (const TextRun& run : component.styledRuns())
        linksToPages = linksToPages || run.style.targetPageID.has_value();
    return styledText(component, site, linksToPages ? PageFileNames(site) : PageFileNames());
}

QString HTMLRenderer::styledText(const Component& component, const Website& site,
                                 const PageFileNames& fileNames)
{
    QString result;
    for (const TextRun& run : component.styledRuns()) {
        const QString text = escape(component.content.mid(run.location, run.length));
        const QString declarations = runDeclarations(run.style, component, site);
        const QString piece =
            declarations.isEmpty() ? text : u"<span style=\"" + declarations + u"\">" + text + u"</span>";
        result += linkedPiece(piece, run.style, fileNames);
    }
    return result;
}

std::optional<QString> HTMLRenderer::destination(const Component& component, const Website& site)
{
    if (component.targetPageID)
        return PageFileNames(site).find(*component.targetPageID);
    return outsideDestination(component.link);
}

std::optional<QString> HTMLRenderer::destination(const Component& component, const PageFileNames& fileNames)
{
    return destinationFor(component.targetPageID, component.link, fileNames);
}

QString HTMLRenderer::newTabAttributes(const Component& component, const Website&)
{
    return newTabFor(component.opensInNewTab, component.targetPageID, component.link);
}

QString HTMLRenderer::filename(const Page& page, const Website& site)
{
    return PageFileNames(site).filename(page.id);
}

} // namespace tovalen
