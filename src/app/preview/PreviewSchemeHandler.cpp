/*
 * Registers the preview's URL scheme and answers requests for it with the HTML last given to
 * setPage(). Requests for another host or path, or with a method other than GET, fail as not
 * found.
 */
#include "preview/PreviewSchemeHandler.h"

#include <QBuffer>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

namespace tovalen {

PreviewSchemeHandler::PreviewSchemeHandler(QUrl pageAddress, QObject* parent)
    : QWebEngineUrlSchemeHandler(parent), m_pageAddress(std::move(pageAddress))
{}

void PreviewSchemeHandler::registerScheme(const QByteArray& name)
{
    // schemeByName() returns a scheme with an empty name when none is registered.
    if (QWebEngineUrlScheme::schemeByName(name).name() == name)
        return;
    QWebEngineUrlScheme scheme(name);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::LocalScheme |
                    QWebEngineUrlScheme::LocalAccessAllowed);
    QWebEngineUrlScheme::registerScheme(scheme);
}

void PreviewSchemeHandler::requestStarted(QWebEngineUrlRequestJob* job)
{
    const QUrl address = job->requestUrl();
    if (address.host() != m_pageAddress.host() || address.path() != m_pageAddress.path() ||
        job->requestMethod() != "GET") {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    // The job owns the buffer, so it lives as long as the reply needs it. It holds its own
    // QByteArray, so a later setPage() does not change a running reply.
    auto* body = new QBuffer(job);
    body->setData(m_html);
    body->open(QIODevice::ReadOnly);
    job->reply("text/html;charset=utf-8", body);
}

} // namespace tovalen
