#pragma once

#include "render/SiteIssue.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QTimer>
#include <QUuid>
#include <optional>

namespace tovalen {

class EditorView;
class SiteCheckRun;

// The one site check of a window's website, shared by everything that shows its
// findings: the issue borders, the "Check Website" sheet and the publish sheet. It
// checks while any of them is wanted and again once typing pauses after changes of
// the website meanwhile, so that a website value is checked once however many of them
// want it; the check is dropped when none is wanted any more. Each check after the
// first reviews only the pages changed since the one before, also when nothing wanted
// the findings in between (the "Check Website" of an edited website).
class SharedSiteCheck : public QObject
{
    Q_OBJECT
public:
    explicit SharedSiteCheck(EditorView& view, QObject* parent = nullptr);

    // The findings of the view's current website, once its check has ended.
    const std::optional<QList<SiteIssue>>& findings() const;
    // The components those findings name (the issue borders'); empty while they are unknown.
    const QSet<QUuid>& componentIDs() const;
    SiteCheckRun& run() const { return *m_run; }

Q_SIGNALS:
    // The findings of the current website are known.
    void finished();

private:
    bool wanted() const;
    void followInterest();

    EditorView& m_view;
    SiteCheckRun* m_run = nullptr;
    // Runs from a change of the website until typing pauses.
    QTimer m_pause;
};

} // namespace tovalen
