#include "preview/WebEnginePreview.h"

#include "preview/PreviewPage.h"
#include "preview/PreviewSchemeHandler.h"

#include <QWebEngineProfile>
#include <QWebEngineView>

namespace tovalen {

WebEnginePreview::WebEnginePreview(WebPreviewEngineSetup setup, QWidget* parent)
    : m_pageAddress(setup.pageAddress)
{
    // The engine reads its scheme table when it makes its first profile.
    PreviewSchemeHandler::registerScheme(setup.scheme.toLatin1());
    // A private, off-the-record profile: the preview keeps no cookies or cache on disk.
    m_profile = new QWebEngineProfile(parent);
    m_handler = new PreviewSchemeHandler(m_pageAddress, parent);
    m_profile->installUrlSchemeHandler(setup.scheme.toLatin1(), m_handler);

    m_page = new PreviewPage(m_profile, std::move(setup.linkClicked), parent);
    m_view = new QWebEngineView(parent);
    m_view->setPage(m_page);
    m_view->setContextMenuPolicy(Qt::NoContextMenu);
    if (setup.loaded)
        QObject::connect(m_page, &QWebEnginePage::loadFinished, m_view, std::move(setup.loaded));
}

WebEnginePreview::~WebEnginePreview()
{
    // The page must go before its profile, and the profile before its scheme handler.
    delete m_view;
    delete m_page;
    delete m_profile;
    delete m_handler;
}

QWidget* WebEnginePreview::widget() const
{
    return m_view;
}

void WebEnginePreview::load(const QByteArray& html)
{
    m_handler->setPage(html);
    m_page->load(m_pageAddress);
}

void WebEnginePreview::setZoomFactor(double factor)
{
    m_view->setZoomFactor(factor);
}

} // namespace tovalen
