#pragma once

#include "common/CancellationToken.h"
#include "model/Website.h"
#include "render/SiteIssue.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QThreadPool>
#include <QUuid>
#include <functional>
#include <memory>
#include <optional>

namespace tovalen {

class SiteCheckCache;

// The site check of one website value on a worker thread, so that the window keeps
// answering while a big site is checked. The findings come back through a queued call
// and are dropped when a newer check was started, the run was cancelled or this
// object is gone by then. The findings of each page are kept from check to check, also
// across a cancel, so that a check after an edit reviews only the pages it changed.
class SiteCheckRun : public QObject
{
    Q_OBJECT
public:
    using Check = std::function<QList<SiteIssue>(const Website& site, const CancellationToken& token)>;

    explicit SiteCheckRun(QObject* parent = nullptr);
    ~SiteCheckRun() override;

    // Cancels the check under way, if any, and checks `site`.
    void start(const Website& site);
    // Stops the check under way and forgets the last findings.
    void cancel();

    bool isRunning() const { return m_token.has_value(); }
    // The findings of the last check that ended, until the next start or cancel.
    const std::optional<QList<SiteIssue>>& findings() const { return m_findings; }
    // The components those findings name; empty while there are none.
    const QSet<QUuid>& componentIDs() const { return m_componentIDs; }

    // What the worker runs; tests hold it to watch the window meanwhile.
    void setCheck(Check check);
    // How many pages this run's checks have reviewed so far (tests watch an edit's check).
    qint64 pagesReviewed() const;
    // Waits until no check of this run is on its thread any more, cancelled or not.
    void waitForDone() { m_worker.waitForDone(); }

Q_SIGNALS:
    void finished();

private:
    using ComponentsNamed = std::function<QSet<QUuid>(const QList<SiteIssue>& findings)>;

    void finish(quint64 run, const QList<SiteIssue>& findings, const QSet<QUuid>& componentIDs);

    // Used by one check at a time: the worker runs one check at a time.
    std::shared_ptr<SiteCheckCache> m_cache;
    Check m_check;
    // The components a check's findings name, worked out on the worker after it.
    ComponentsNamed m_componentsNamed;
    QSet<QUuid> m_componentIDs;
    std::optional<CancellationToken> m_token;
    std::optional<QList<SiteIssue>> m_findings;
    // Tells the findings of the current check from those of an earlier one.
    quint64 m_run = 0;
    // A thread of its own, not the application's shared pool: Qt's raster painting
    // waits for that pool's threads, so a long check there would hold the window's
    // drawing back on a machine with few cores. Declared last, so destroyed first: it
    // waits for its check before the rest of this object goes.
    QThreadPool m_worker;
};

} // namespace tovalen
