#include "editor/SharedSiteCheck.h"

#include "editor/EditorView.h"
#include "editor/SiteCheckRun.h"

namespace tovalen {

namespace {

// Longer than the gap between keys of someone typing on: the website is checked once a
// word is typed, not at every key.
constexpr int typingPauseMs = 300;

} // namespace

SharedSiteCheck::SharedSiteCheck(EditorView& view, QObject* parent)
    : QObject(parent), m_view(view), m_run(new SiteCheckRun(this))
{
    m_pause.setSingleShot(true);
    m_pause.setInterval(typingPauseMs);
    connect(&m_pause, &QTimer::timeout, this, &SharedSiteCheck::followInterest);
    connect(m_run, &SiteCheckRun::finished, this, &SharedSiteCheck::finished);
    connect(&view.state(), &EditorState::changed, this, [this](EditorState::Field field) {
        if (field == EditorState::Field::ShowIssueBorders || field == EditorState::Field::ShowSiteCheck ||
            field == EditorState::Field::ShowPublishReview)
            followInterest();
    });
    connect(&view, &EditorView::websiteChanged, this, [this] {
        if (!wanted())
            return;
        // The findings known are no longer the current website's.
        m_run->cancel();
        m_pause.start();
    });
    followInterest();
}

const std::optional<QList<SiteIssue>>& SharedSiteCheck::findings() const
{
    return m_run->findings();
}

const QSet<QUuid>& SharedSiteCheck::componentIDs() const
{
    return m_run->componentIDs();
}

bool SharedSiteCheck::wanted() const
{
    return m_view.state().showIssueBorders() || m_view.state().showSiteCheck() ||
           m_view.state().showPublishReview();
}

// Findings already known are those of the current website: every change while they
// are wanted forgets them and checks again after the pause, and they are forgotten when
// nothing wants them. A sheet asked for during the pause has its check at once.
void SharedSiteCheck::followInterest()
{
    if (!wanted()) {
        m_pause.stop();
        m_run->cancel();
    } else if (!m_run->isRunning() && !m_run->findings()) {
        m_pause.stop();
        m_run->start(m_view.site());
    }
}

} // namespace tovalen
