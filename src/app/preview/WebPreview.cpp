#include "preview/WebPreview.h"

#include "preview/PreviewNavigation.h"
#include "preview/WebPreviewEngineFactory.h"

#include <QDesktopServices>
#include <QLabel>
#include <QVBoxLayout>

namespace tovalen {

WebPreview::WebPreview(QWidget* parent) : WebPreview(WebPreviewModule(), parent) {}

WebPreview::WebPreview(WebPreviewModule module, QWidget* parent) : QWidget(parent), m_module(std::move(module))
{
    m_openOutside = [](const QUrl& address) { QDesktopServices::openUrl(address); };
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

WebPreview::~WebPreview() = default;

void WebPreview::start()
{
    if (m_engine || m_unavailable)
        return;
    WebPreviewEngineFactory* factory = m_module.factory();
    if (!factory) {
        sayUnavailable();
        return;
    }
    WebPreviewEngineSetup setup;
    setup.scheme = previewScheme();
    setup.pageAddress = previewPageAddress();
    setup.linkClicked = [this](const QUrl& address) { showLinkClicked(address); };
    setup.loaded = [this](bool ok) { Q_EMIT pageLoaded(ok); };
    m_engine = factory->create(std::move(setup), this);
    m_engine->setZoomFactor(m_zoomFactor);
    layout()->addWidget(m_engine->widget());
}

void WebPreview::showLinkClicked(const QUrl& address)
{
    const PreviewLinkDecision decision = decidePreviewLink(address);
    if (decision.action == PreviewLinkDecision::Action::ShowSitePage && m_navigate)
        m_navigate(decision.pageFileName);
    else if (decision.action == PreviewLinkDecision::Action::OpenOutside && m_openOutside)
        m_openOutside(address);
}

void WebPreview::sayUnavailable()
{
    m_unavailable = new QLabel(QStringLiteral("The preview cannot be shown: its web engine could not be "
                                              "loaded.\n\n%1")
                                   .arg(m_module.failure()),
                               this);
    m_unavailable->setAlignment(Qt::AlignCenter);
    m_unavailable->setWordWrap(true);
    m_unavailable->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout()->addWidget(m_unavailable);
}

QString WebPreview::unavailableText() const
{
    return m_unavailable ? m_unavailable->text() : QString();
}

void WebPreview::setHtml(const QString& html)
{
    if (m_loaded && html == m_html)
        return;
    start();
    if (!m_engine)
        return;
    m_html = html;
    m_loaded = true;
    ++m_loadCount;
    m_engine->load(html.toUtf8());
}

void WebPreview::setZoomFactor(double factor)
{
    m_zoomFactor = factor;
    if (m_engine)
        m_engine->setZoomFactor(factor);
}

void WebPreview::setNavigate(Navigate navigate)
{
    m_navigate = std::move(navigate);
}

void WebPreview::setOpenOutside(OpenOutside openOutside)
{
    m_openOutside = std::move(openOutside);
}

QWebEngineView* WebPreview::view() const
{
    return m_engine ? m_engine->view() : nullptr;
}

PreviewPage* WebPreview::page() const
{
    return m_engine ? m_engine->page() : nullptr;
}

} // namespace tovalen
