#include "editor/SharedSiteCheck.h"

#include "editor/EditorView.h"
#include "editor/SiteCheckRun.h"

namespace tovalen {

SharedSiteCheck::SharedSiteCheck(EditorView& view, QObject* parent)
    : QObject(parent), m_view(view), m_run(new SiteCheckRun(this))
{
    connect(m_run, &SiteCheckRun::finished, this, &SharedSiteCheck::finished);
    connect(&view.state(), &EditorState::changed, this, [this](EditorState::Field field) {
        if (field == EditorState::Field::ShowIssueBorders || field == EditorState::Field::ShowSiteCheck ||
            field == EditorState::Field::ShowPublishReview)
            followInterest();
    });
    connect(&view, &EditorView::websiteChanged, this, [this] {
        if (wanted())
            m_run->start(m_view.site());
    });
    followInterest();
}

const std::optional<QList<SiteIssue>>& SharedSiteCheck::findings() const
{
    return m_run->findings();
}

bool SharedSiteCheck::wanted() const
{
    return m_view.state().showIssueBorders() || m_view.state().showSiteCheck() ||
           m_view.state().showPublishReview();
}

// Findings already known are those of the current website: every change while they
// are wanted checks again, and they are forgotten when nothing wants them.
void SharedSiteCheck::followInterest()
{
    if (!wanted())
        m_run->cancel();
    else if (!m_run->isRunning() && !m_run->findings())
        m_run->start(m_view.site());
}

} // namespace tovalen
