#include "editor/SiteCheckRun.h"

#include "common/CancelledError.h"
#include "common/MainThreadPost.h"
#include "render/SiteCheckCache.h"

#include <QPointer>
#include <QThread>
#include <memory>

namespace tovalen {

SiteCheckRun::SiteCheckRun(QObject* parent)
    : QObject(parent), m_cache(std::make_shared<SiteCheckCache>()),
      m_check([cache = m_cache](const Website& site, const CancellationToken& token) {
          // The window's thread needs little while it waits, so the many pages of a big
          // site's first check are reviewed on every core.
          return cache->review(site, token, QThread::idealThreadCount());
      })
{
    // A check started while another is cancelled waits for it to stop between pages.
    m_worker.setMaxThreadCount(1);
}

SiteCheckRun::~SiteCheckRun()
{
    cancel();
}

qint64 SiteCheckRun::pagesReviewed() const
{
    return m_cache->pagesReviewed();
}

void SiteCheckRun::start(const Website& site)
{
    cancel();
    const CancellationToken token;
    m_token = token;
    const quint64 run = ++m_run;
    // Made here, on the main thread, and only read there.
    const auto self = std::make_shared<const QPointer<SiteCheckRun>>(this);
    m_worker.start([check = m_check, site, token, self, run] {
        QList<SiteIssue> findings;
        try {
            findings = check(site, token);
        } catch (const CancelledError&) {
            return;
        }
        postToMainThread([self, run, findings = std::move(findings)] {
            if (*self)
                (*self)->finish(run, findings);
        });
    });
}

void SiteCheckRun::cancel()
{
    if (m_token)
        m_token->cancel();
    m_token.reset();
    m_findings.reset();
}

void SiteCheckRun::finish(quint64 run, const QList<SiteIssue>& findings)
{
    if (run != m_run || !m_token)
        return;
    m_token.reset();
    m_findings = findings;
    Q_EMIT finished();
}

} // namespace tovalen
