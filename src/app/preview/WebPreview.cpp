/*
 * Starts the web engine in small steps between turns of the event loop and loads the latest page
 * text once it is ready. m_stage drives it: start waits for a paint when the widget is visible,
 * loadModule hands the loading to m_module, and takeNextStartStep then queues itself until the
 * engine is made or found unavailable. Text and zoom given earlier are kept in members and applied
 * at the end.
 */
#include "preview/WebPreview.h"

#include "preview/PreviewNavigation.h"
#include "preview/WebEngineGraphicsSharing.h"
#include "preview/WebPreviewEngineFactory.h"

#include <QDesktopServices>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace tovalen {

WebPreview::WebPreview(QWidget* parent) : WebPreview(WebPreviewModule(), parent) {}

WebPreview::WebPreview(WebPreviewModule module, QWidget* parent) : QWidget(parent), m_module(std::move(module))
{
    m_openOutside = [](const QUrl& address) { QDesktopServices::openUrl(address); };
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

// Defined here, where WebPreviewEngine is a complete type, as the unique_ptr needs. m_engine goes
// before the QWidget base deletes its children, so the engine takes its objects down in its own
// order first.
WebPreview::~WebPreview() = default;

void WebPreview::start()
{
    // Unavailable counts as started too, so a failed start is not tried again.
    if (m_stage != Stage::NotStarted)
        return;
    // The answer to the click comes first: loading the libraries takes a processor
    // that the window's painting would otherwise share with it.
    if (isVisible()) {
        m_stage = Stage::AwaitingPaint;
        update();
        return;
    }
    loadModule();
}

void WebPreview::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    if (m_stage == Stage::AwaitingPaint) {
        // Moved on before the timer is set, so that a second paint does not queue a second load.
        m_stage = Stage::LoadingModule;
        // Once this paint has reached the screen.
        QTimer::singleShot(0, this, &WebPreview::loadModule);
    }
}

void WebPreview::loadModule()
{
    m_stage = Stage::LoadingModule;
    m_module.load(this, [this] {
        m_stage = Stage::MakingEngine;
        takeNextStartStep();
    });
}

// One step a turn of the event loop: each of them costs tens of milliseconds on the
// first start, and the window answers its events and paints between them.
void WebPreview::takeNextStartStep()
{
    switch (m_stage) {
    case Stage::MakingEngine:
        makeEngine();
        break;
    case Stage::Started:
        loadWaitingHtml();
        return;
    case Stage::NotStarted:
    case Stage::AwaitingPaint:
    case Stage::LoadingModule:
    case Stage::Unavailable:
        return;
    }
    // makeEngine may have just given up; after Started one more turn follows, which loads the
    // page.
    if (m_stage != Stage::Unavailable)
        QTimer::singleShot(0, this, &WebPreview::takeNextStartStep);
}

void WebPreview::makeEngine()
{
    // With WebEnginePreview this takes four turns: the first creates the empty engine, the next
    // three make the profile, the page and the view. makeNextPart returns false once the view is
    // made, so the fourth turn goes on to the lines below it.
    if (!m_engine) {
        // Made already on the loading thread where the platform allows it.
        WebEngineGraphicsSharing::prepareForEngine();
        WebPreviewEngineFactory* factory = m_module.factory();
        if (!factory) {
            m_stage = Stage::Unavailable;
            sayUnavailable();
            return;
        }
        WebPreviewEngineSetup setup;
        setup.scheme = previewScheme();
        setup.pageAddress = previewPageAddress();
        setup.linkClicked = [this](const QUrl& address) { showLinkClicked(address); };
        setup.loaded = [this](bool ok) { Q_EMIT pageLoaded(ok); };
        m_engine = factory->create(std::move(setup), this);
        return;
    }
    if (m_engine->makeNextPart())
        return;
    m_engine->setZoomFactor(m_zoomFactor);
    layout()->addWidget(m_engine->widget());
    // The page in the next turn, once the view has been laid out.
    m_stage = Stage::Started;
}

void WebPreview::loadWaitingHtml()
{
    // setHtml and the last start step both come here; whichever finds text waiting and the engine
    // started loads it, and the other does nothing.
    if (!m_htmlWaiting || !isStarted())
        return;
    m_htmlWaiting = false;
    m_loaded = true;
    ++m_loadCount;
    m_engine->load(m_html.toUtf8());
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
    // The failure text is filled in by factory, so this must come after that call.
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
    // m_loaded lets the first text through even when it is empty and so equal to the initial
    // m_html.
    if (m_loaded && html == m_html)
        return;
    m_html = html;
    m_htmlWaiting = true;
    start();
    loadWaitingHtml();
}

void WebPreview::setZoomFactor(double factor)
{
    m_zoomFactor = factor;
    if (isStarted())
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
    return isStarted() ? m_engine->view() : nullptr;
}

PreviewPage* WebPreview::page() const
{
    return isStarted() ? m_engine->page() : nullptr;
}

} // namespace tovalen
