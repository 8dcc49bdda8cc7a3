#include "preview/WebEnginePreview.h"

#include "preview/PreviewPage.h"
#include "preview/PreviewSchemeHandler.h"

#include <QWebEngineProfile>
#include <QWebEngineView>

namespace tovalen {

WebEnginePreview::WebEnginePreview(WebPreviewEngineSetup setup, QWidget* parent)
    : m_setup(std::move(setup)), m_parent(parent)
{
}

WebEnginePreview::~WebEnginePreview()
{
    // The page must go before its profile, and the profile before its scheme handler.
    delete m_view;
    delete m_page;
    delete m_profile;
    delete m_handler;
}

bool WebEnginePreview::makeNextPart()
{
    // The first profile starts the engine itself, its threads and its helper process
    // launcher; the page makes the engine's page; the view its Qt Quick widget.
    if (!m_profile)
        makeProfile();
    else if (!m_page)
        makePage();
    else if (!m_view)
        makeView();
    return !m_view;
}

void WebEnginePreview::makeProfile()
{
    const QByteArray scheme = m_setup.scheme.toLatin1();
    // The engine reads its scheme table when it makes its first profile.
    PreviewSchemeHandler::registerScheme(scheme);
    // A private, off-the-record profile: the preview keeps no cookies or cache on disk.
    m_profile = new QWebEngineProfile(m_parent);
    m_handler = new PreviewSchemeHandler(m_setup.pageAddress, m_parent);
    m_profile->installUrlSchemeHandler(scheme, m_handler);
}

void WebEnginePreview::makePage()
{
    m_page = new PreviewPage(m_profile, std::move(m_setup.linkClicked), m_parent);
}

void WebEnginePreview::makeView()
{
    m_view = new QWebEngineView(m_parent);
    m_view->setPage(m_page);
    m_view->setContextMenuPolicy(Qt::NoContextMenu);
    if (m_setup.loaded)
        QObject::connect(m_page, &QWebEnginePage::loadFinished, m_view, std::move(m_setup.loaded));
}

QWidget* WebEnginePreview::widget() const
{
    return m_view;
}

void WebEnginePreview::load(const QByteArray& html)
{
    m_handler->setPage(html);
    m_page->load(m_setup.pageAddress);
}

void WebEnginePreview::setZoomFactor(double factor)
{
    m_view->setZoomFactor(factor);
}

} // namespace tovalen
