#pragma once

#include "render/SiteIssue.h"

#include <QList>
#include <QObject>
#include <optional>

namespace tovalen {

class EditorView;
class SiteCheckRun;

// The one site check of a window's website, shared by everything that shows its
// findings: the issue borders, the "Check Website" sheet and the publish sheet. It
// checks while any of them is wanted and again after each change of the website
// meanwhile, so that a website value is checked once however many of them want it;
// the check is dropped only when none is wanted any more.
class SharedSiteCheck : public QObject
{
    Q_OBJECT
public:
    explicit SharedSiteCheck(EditorView& view, QObject* parent = nullptr);

    // The findings of the view's current website, once its check has ended.
    const std::optional<QList<SiteIssue>>& findings() const;
    SiteCheckRun& run() const { return *m_run; }

Q_SIGNALS:
    // The findings of the current website are known.
    void finished();

private:
    bool wanted() const;
    void followInterest();

    EditorView& m_view;
    SiteCheckRun* m_run = nullptr;
};

} // namespace tovalen
