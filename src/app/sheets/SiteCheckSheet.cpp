/*
 * Wraps a SiteCheckView in a dialog and keeps it supplied. Rows open through EditorView, while the
 * view's last callback and reject() both clear the same flag in the editor state, which is what
 * gets the sheet closed.
 */
#include "sheets/SiteCheckSheet.h"

#include "editor/EditorView.h"
#include "editor/SharedSiteCheck.h"
#include "widgets/SiteCheckView.h"

#include <QVBoxLayout>

namespace tovalen {

SiteCheckSheet::SiteCheckSheet(EditorView& view, const SharedSiteCheck& check, QList<SiteIssue> findings,
                               QWidget* parent)
    : QDialog(parent), m_view(view)
{
    setWindowTitle(QStringLiteral("Check Website"));
    setFixedSize(600, 480);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    m_checkView = new SiteCheckView(
        view.site(), std::move(findings),
        [&view](const SiteIssue& issue) { view.openIssue(issue, EditorView::IssueSource::SiteCheck); },
        [&view] { view.state().setShowSiteCheck(false); });
    layout->addWidget(m_checkView);
    // With the sheet as context, the connection ends when the sheet is deleted. A check that
    // finishes without findings to give leaves the present list in place.
    connect(&check, &SharedSiteCheck::finished, this, [this, &check] {
        if (check.findings())
            m_checkView->setSite(m_view.site(), *check.findings());
    });
}

void SiteCheckSheet::reject()
{
    // The presenter closes the sheet once its flag is cleared.
    m_view.state().setShowSiteCheck(false);
}

} // namespace tovalen
