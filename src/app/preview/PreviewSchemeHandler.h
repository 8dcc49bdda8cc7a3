#pragma once

#include <QByteArray>
#include <QUrl>
#include <QWebEngineUrlSchemeHandler>

namespace tovalen {

// Serves the preview's one page. Loading through a scheme handler, rather than
// QWebEnginePage::setHtml, has no 2 MB limit, so a page full of embedded images shows.
class PreviewSchemeHandler : public QWebEngineUrlSchemeHandler
{
    Q_OBJECT
public:
    PreviewSchemeHandler(QUrl pageAddress, QObject* parent = nullptr);

    // Must run before the web engine makes its first profile; later calls do nothing.
    static void registerScheme(const QByteArray& name);

    void setPage(const QByteArray& html) { m_html = html; }
    void requestStarted(QWebEngineUrlRequestJob* job) override;

private:
    QUrl m_pageAddress;
    QByteArray m_html;
};

} // namespace tovalen
