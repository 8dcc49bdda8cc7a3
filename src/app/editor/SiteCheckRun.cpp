#include "editor/SiteCheckRun.h"

#include "common/CancelledError.h"
#include "common/MainThreadPost.h"
#include "editor/EditorView.h"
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
      }),
      // The check keeps the set up to date as it goes, so a big site's set is not made
      // again for every check: an unchanged set is the very same one, which its
      // users tell from the last at once.
      m_componentsNamed([cache = m_cache](const QList<SiteIssue>&) { return cache->componentIDs(); })
{
    // A check started while another is cancelled waits for it to stop between pages.
    m_worker.setMaxThreadCount(1);
}

SiteCheckRun::~SiteCheckRun()
{
    cancel();
}

void SiteCheckRun::setCheck(Check check)
{
    m_check = std::move(check);
    m_componentsNamed = &EditorView::componentIDsOf;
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
    m_worker.start([check = m_check, named = m_componentsNamed, site, token, self, run] {
        QList<SiteIssue> findings;
        try {
            findings = check(site, token);
        } catch (const CancelledError&) {
            return;
        }
        QSet<QUuid> ids = named(findings);
        postToMainThread([self, run, findings = std::move(findings), ids = std::move(ids)] {
            if (*self)
                (*self)->finish(run, findings, ids);
        });
    });
}

void SiteCheckRun::cancel()
{
    if (m_token)
        m_token->cancel();
    m_token.reset();
    m_findings.reset();
    m_componentIDs.clear();
}

void SiteCheckRun::finish(quint64 run, const QList<SiteIssue>& findings, const QSet<QUuid>& componentIDs)
{
    if (run != m_run || !m_token)
        return;
    m_token.reset();
    m_findings = findings;
    m_componentIDs = componentIDs;
    Q_EMIT finished();
}

} // namespace tovalen
