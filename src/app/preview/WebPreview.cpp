#include "preview/WebPreview.h"

#include "preview/PreviewNavigation.h"
#include "preview/PreviewPage.h"
#include "preview/PreviewSchemeHandler.h"

#include <QDesktopServices>
#include <QVBoxLayout>
#include <QWebEngineProfile>
#include <QWebEngineView>

namespace tovalen {

WebPreview::WebPreview(QWidget* parent) : QWidget(parent)
{
    m_openOutside = [](const QUrl& address) { QDesktopServices::openUrl(address); };
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

void WebPreview::start()
{
    if (m_view)
        return;
    // A private, off-the-record profile: the preview keeps no cookies or cache on disk.
    m_profile = new QWebEngineProfile(this);
    m_handler = new PreviewSchemeHandler(this);
    m_profile->installUrlSchemeHandler(previewScheme().toLatin1(), m_handler);

    m_page = new PreviewPage(
        m_profile,
        [this](const QUrl& address) {
            const PreviewLinkDecision decision = decidePreviewLink(address);
            if (decision.action == PreviewLinkDecision::Action::ShowSitePage && m_navigate)
                m_navigate(decision.pageFileName);
            else if (decision.action == PreviewLinkDecision::Action::OpenOutside && m_openOutside)
                m_openOutside(address);
        },
        this);
    m_view = new QWebEngineView(this);
    m_view->setPage(m_page);
    m_view->setContextMenuPolicy(Qt::NoContextMenu);
    m_view->setZoomFactor(m_zoomFactor);
    connect(m_page, &QWebEnginePage::loadFinished, this, &WebPreview::pageLoaded);
    layout()->addWidget(m_view);
}

WebPreview::~WebPreview()
{
    // The page must go before its profile.
    delete m_view;
    delete m_page;
}

void WebPreview::setHtml(const QString& html)
{
    if (m_loaded && html == m_html)
        return;
    start();
    m_html = html;
    m_loaded = true;
    ++m_loadCount;
    m_handler->setPage(html.toUtf8());
    m_page->load(previewPageAddress());
}

void WebPreview::setZoomFactor(double factor)
{
    m_zoomFactor = factor;
    if (m_view)
        m_view->setZoomFactor(factor);
}

void WebPreview::setNavigate(Navigate navigate)
{
    m_navigate = std::move(navigate);
}

void WebPreview::setOpenOutside(OpenOutside openOutside)
{
    m_openOutside = std::move(openOutside);
}

} // namespace tovalen
