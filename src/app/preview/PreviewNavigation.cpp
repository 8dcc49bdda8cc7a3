/*
 * Builds the address the preview page is loaded from and sorts clicked links by host first, then
 * by scheme.
 */
#include "preview/PreviewNavigation.h"

namespace tovalen {

QString previewScheme()
{
    return QStringLiteral("tovalen-preview");
}

QString previewHost()
{
    return QStringLiteral("preview.tovalen.invalid");
}

QUrl previewPageAddress()
{
    QUrl address;
    address.setScheme(previewScheme());
    address.setHost(previewHost());
    address.setPath(QStringLiteral("/"));
    return address;
}

PreviewLinkDecision decidePreviewLink(const QUrl& address)
{
    if (!address.isValid() || address.isEmpty())
        return {};
    // A relative link such as "about.html" resolves onto the preview host and gives that file
    // name; a link to "/" gives an empty one.
    if (!address.host().isEmpty() && address.host() == previewHost())
        return {PreviewLinkDecision::Action::ShowSitePage, address.fileName()};
    const QString scheme = address.scheme().toLower();
    if (scheme == u"http" || scheme == u"https" || scheme == u"mailto")
        return {PreviewLinkDecision::Action::OpenOutside, QString()};
    return {};
}

} // namespace tovalen
