#pragma once

#include <QByteArray>
#include <QWebEngineUrlSchemeHandler>

namespace tovalen {

// Serves the preview's one page. Loading through a scheme handler, rather than
// QWebEnginePage::setHtml, has no 2 MB limit, so a page full of embedded images shows.
class PreviewSchemeHandler : public QWebEngineUrlSchemeHandler
{
    Q_OBJECT
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;

    // Must run before the application object exists.
    static void registerScheme();

    void setPage(const QByteArray& html) { m_html = html; }
    void requestStarted(QWebEngineUrlRequestJob* job) override;

private:
    QByteArray m_html;
};

} // namespace tovalen
