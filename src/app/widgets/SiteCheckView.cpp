/*
 * Lists the issues found in a website, each with its page's title, its message and a button that
 * passes the issue to a callback. Both constructors and setSite end in showIssues, which drops the
 * old rows and switches between the list and the empty panel. Rows are made in batches by
 * makeMoreRowsIfVisible, at first from showIssues and then as the scroll bar moves or its range
 * changes. The view works on its own copies of the site and the issues.
 */
#include "widgets/SiteCheckView.h"

#include "common/CountText.h"
#include "render/SiteCheck.h"
#include "widgets/EditorEmptyState.h"
#include "widgets/EditorTextStyles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace tovalen {

// Runs the review itself and hands the result to the other constructor, which builds the view.
SiteCheckView::SiteCheckView(const Website& site, OpenPage openPage, Close close, QWidget* parent)
    : SiteCheckView(site, reviewIssues(site), std::move(openPage), std::move(close), parent)
{}

SiteCheckView::SiteCheckView(const Website& site, QList<SiteIssue> issues, OpenPage openPage, Close close,
                             QWidget* parent)
    : QWidget(parent), m_site(site), m_issues(std::move(issues)), m_openPage(std::move(openPage)),
      m_close(std::move(close))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    auto* title = new QLabel(QStringLiteral("Check Website"));
    title->setTextFormat(Qt::PlainText);
    title->setFont(EditorTextStyles::title2(*title));
    layout->addWidget(title);
    auto* description = new QLabel(QStringLiteral(
        "Checks image descriptions, page descriptions, H1 structure, and links\u2014including table cells. "
        "Page descriptions and H1 structure are recommendations. External websites are not contacted."));
    description->setTextFormat(Qt::PlainText);
    description->setWordWrap(true);
    EditorTextStyles::makeSecondary(*description);
    layout->addWidget(description);
    m_count = new QLabel;
    m_count->setTextFormat(Qt::PlainText);
    m_count->setFont(EditorTextStyles::headline(*m_count));
    layout->addWidget(m_count);

    m_scroll = new QScrollArea;
    m_scroll->setWidgetResizable(true);
    // The rows take the width of the viewport, so long messages wrap instead of scrolling
    // sideways.
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* rowsHolder = new QWidget;
    m_rowsLayout = new QVBoxLayout(rowsHolder);
    m_rowsLayout->setContentsMargins(8, 0, 8, 0);
    m_rowsLayout->setSpacing(0);
    // This stretch stays the last item and keeps a few rows at the top; rows are inserted before
    // it.
    m_rowsLayout->addStretch(1);
    m_scroll->setWidget(rowsHolder);
    layout->addWidget(m_scroll, 1);
    m_empty =
        makeEditorEmptyState(QStringLiteral("emblem-ok"), QStringLiteral("No issues found in these checks"));
    // The list and this panel have the same stretch, but showIssues shows only one of them, which
    // then takes the free height.
    layout->addWidget(m_empty, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    m_done = new QPushButton(QStringLiteral("Done"));
    // In a dialog, Enter pressed elsewhere must not set off this button.
    m_done->setAutoDefault(false);
    bottom->addWidget(m_done);
    layout->addLayout(bottom);
    connect(m_done, &QPushButton::clicked, this, [this] {
        if (m_close)
            m_close();
    });
    // More rows once the made ones no longer fill the view.
    QScrollBar* bar = m_scroll->verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, &SiteCheckView::makeMoreRowsIfVisible);
    // A new batch changes the range once it is laid out, so batches follow until the rows reach
    // far enough past the visible part.
    connect(bar, &QScrollBar::rangeChanged, this, &SiteCheckView::makeMoreRowsIfVisible);

    showIssues();
}

void SiteCheckView::setSite(const Website& site, QList<SiteIssue> issues)
{
    m_site = site;
    // With equal issues the rows stay, and with them the scroll position. The site is stored
    // before this test, since rows made later look up their titles in it.
    if (issues == m_issues)
        return;
    m_issues = std::move(issues);
    showIssues();
}

void SiteCheckView::showIssues()
{
    // Deleting a row also takes it out of the layout, so only the final stretch remains there.
    for (QWidget* row : std::as_const(m_rows))
        delete row;
    m_rows.clear();
    const bool empty = m_issues.isEmpty();
    m_count->setText(
        countText(m_issues.size(), QStringLiteral("item to review"), QStringLiteral("items to review")));
    m_count->setVisible(!empty);
    m_scroll->setVisible(!empty);
    m_empty->setVisible(empty);
    m_scroll->verticalScrollBar()->setValue(0);
    // Called directly, since a bar already at 0 emits no valueChanged and the first batch would
    // not come from it.
    makeMoreRowsIfVisible();
}

void SiteCheckView::makeMoreRowsIfVisible()
{
    const QScrollBar* bar = m_scroll->verticalScrollBar();
    // Less than one viewport left below: with a maximum of 1000, a value of 700 and a height of
    // 400, the remaining 300 asks for more rows.
    const bool nearEnd = bar->maximum() - bar->value() < m_scroll->viewport()->height();
    // The first batch is made wherever the bar stands, as without rows its values say nothing
    // about the new list.
    if (m_rows.size() >= m_issues.size() || (!m_rows.isEmpty() && !nearEnd))
        return;
    const qsizetype end = std::min<qsizetype>(m_issues.size(), m_rows.size() + rowBatch);
    // Row n shows issue n, so the number of rows is also the index of the next issue to show.
    for (qsizetype index = m_rows.size(); index < end; ++index) {
        QWidget* row = makeRow(m_issues[index]);
        // The last index is the stretch: with three rows the count is 4, and the new row goes in
        // at 3.
        m_rowsLayout->insertWidget(m_rowsLayout->count() - 1, row);
        m_rows.append(row);
    }
}

QWidget* SiteCheckView::makeRow(const SiteIssue& issue)
{
    auto* row = new QWidget;
    auto* layout = new QVBoxLayout(row);
    layout->setContentsMargins(0, 8, 0, 8);
    layout->setSpacing(8);
    auto* title = new QLabel(pageTitle(issue.pageID));
    title->setFont(EditorTextStyles::headline(*title));
    title->setTextFormat(Qt::PlainText);
    layout->addWidget(title);
    auto* message = new QLabel(issue.message);
    message->setTextFormat(Qt::PlainText);
    message->setWordWrap(true);
    message->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    layout->addWidget(message);
    auto* show =
        new QPushButton(issue.componentID ? QStringLiteral("Show Item") : QStringLiteral("Show Page"));
    show->setAutoDefault(false);
    layout->addWidget(show, 0, Qt::AlignLeft);
    // The issue is captured by value, so the button does not depend on the list, which setSite may
    // replace.
    connect(show, &QPushButton::clicked, this, [this, issue] {
        if (m_openPage)
            m_openPage(issue);
    });
    return row;
}

QString SiteCheckView::pageTitle(const QUuid& pageID) const
{
    for (const Page& page : m_site.pages) {
        if (page.id == pageID)
            return page.shownTitle();
    }
    // Reached when the site has no page with this identifier; the row still gets a heading.
    return QStringLiteral("Page");
}

} // namespace tovalen
