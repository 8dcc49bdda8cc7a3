#pragma once

#include <QString>
#include <QUrl>

namespace tovalen {

// The in-editor preview loads its page from this address. The host lies under the
// reserved ".invalid" domain, so it can never be a real site, and it marks links to
// the site's own pages: relative page links resolve onto it.
QString previewScheme();
QString previewHost();
QUrl previewPageAddress();

// What a clicked link in the preview leads to. The preview itself never navigates.
struct PreviewLinkDecision
{
    enum class Action
    {
        Ignore,
        ShowSitePage,
        OpenOutside
    };
    Action action = Action::Ignore;
    QString pageFileName; // for ShowSitePage: the last path component
};

PreviewLinkDecision decidePreviewLink(const QUrl& address);

} // namespace tovalen
