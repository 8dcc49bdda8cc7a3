#include "preview/PreviewPage.h"

#include <QWebEngineSettings>

namespace tovalen {

namespace {

// A page that never shows: a link with target="_blank" asks for a new window, and
// the address it then tries to load is passed on as a click and refused.
class NewWindowCatcher : public QWebEnginePage
{
public:
    NewWindowCatcher(QWebEngineProfile* profile, PreviewPage::LinkClicked linkClicked, QObject* parent)
        : QWebEnginePage(profile, parent), m_linkClicked(std::move(linkClicked))
    {}

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override
    {
        if (m_linkClicked)
            m_linkClicked(url);
        deleteLater();
        return false;
    }

private:
    PreviewPage::LinkClicked m_linkClicked;
};

} // namespace

PreviewPage::PreviewPage(QWebEngineProfile* profile, LinkClicked linkClicked, QObject* parent)
    : QWebEnginePage(profile, parent), m_linkClicked(std::move(linkClicked))
{
    settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
}

bool PreviewPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame)
{
    if (type != NavigationTypeLinkClicked)
        return true;
    if (m_linkClicked)
        m_linkClicked(url);
    return false;
}

QWebEnginePage* PreviewPage::createWindow(WebWindowType)
{
    return new NewWindowCatcher(profile(), m_linkClicked, this);
}

} // namespace tovalen
