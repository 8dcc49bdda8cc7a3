#pragma once

#include "model/Website.h"
#include "render/SiteIssue.h"

#include <QList>
#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace tovalen {

// The site check's findings for a website, with a button per finding that shows it
// in the editor. It knows nothing of the editor: what "show" and "Done" do is
// decided by the two callbacks. Rows are made as they scroll into view, so a
// website with thousands of findings opens at once.
class SiteCheckView : public QWidget
{
    Q_OBJECT
public:
    using OpenPage = std::function<void(const SiteIssue& issue)>;
    using Close = std::function<void()>;

    SiteCheckView(const Website& site, OpenPage openPage, Close close, QWidget* parent = nullptr);
    // With the findings of `site` already made, e.g. on a worker.
    SiteCheckView(const Website& site, QList<SiteIssue> issues, OpenPage openPage, Close close,
                  QWidget* parent = nullptr);

    // Shows `site` with its findings, checked elsewhere (on a worker); the rows are
    // kept when the findings are the same.
    void setSite(const Website& site, QList<SiteIssue> issues);

    const QList<SiteIssue>& issues() const { return m_issues; }
    // The rows made so far, in the findings' order.
    QList<QWidget*> rows() const { return m_rows; }
    QLabel* countLabel() const { return m_count; }
    QWidget* emptyState() const { return m_empty; }
    QScrollArea* list() const { return m_scroll; }
    QPushButton* doneButton() const { return m_done; }

    // How many rows are made at a time: more than the list shows at once, and no more,
    // since each row made before the sheet first shows is styled and laid out first.
    static constexpr int rowBatch = 10;

private:
    void showIssues();
    void makeMoreRowsIfVisible();
    QWidget* makeRow(const SiteIssue& issue);
    QString pageTitle(const QUuid& pageID) const;

    Website m_site;
    QList<SiteIssue> m_issues;
    OpenPage m_openPage;
    Close m_close;
    QLabel* m_count = nullptr;
    QScrollArea* m_scroll = nullptr;
    QVBoxLayout* m_rowsLayout = nullptr;
    QWidget* m_empty = nullptr;
    QPushButton* m_done = nullptr;
    QList<QWidget*> m_rows;
};

} // namespace tovalen
