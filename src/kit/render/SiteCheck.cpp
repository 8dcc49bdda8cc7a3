#include "render/SiteCheck.h"

#include "common/UuidText.h"
#include "render/AssetFiles.h"
#include "render/HTMLRenderer.h"
#include "render/PageFileNames.h"

#include <QSet>
#include <QTextBoundaryFinder>

namespace tovalen {

namespace {

const QString deletedPage = QStringLiteral(": link points to a deleted page.");

// The first 60 user-perceived characters.
QString label(const QString& content)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, content);
    int count = 0;
    qsizetype end = 0;
    while (count < 60 && (end = finder.toNextBoundary()) != -1)
        ++count;
    return count < 60 ? content : content.left(end);
}

QString invalidAddress(const QString& label, const QString& address)
{
    return label + QStringLiteral(": invalid link address ‘") + address + QStringLiteral("’.");
}

class SiteReview
{
public:
    explicit SiteReview(const Website& site) : m_site(site), m_fileNames(site)
    {
        for (const Page& page : site.pages)
            m_pageIDs.insert(page.id);
    }

    QList<SiteIssue> run()
    {
        for (const Page& page : m_site.pages)
            reviewPage(page);
        return m_issues;
    }

private:
    struct Place
    {
        const Page& page;
        const Section& section;
        const Component& component;
    };

    void reviewPage(const Page& page);
    void reviewHeadings(const Page& page);
    void reviewImage(const Place& place);
    void reviewComponentLink(const Place& place, const QString& name);
    void reviewRuns(const Place& place, const TextRuns& runs, const QString& stem, const QString& name,
                    std::optional<qint64> row, std::optional<qint64> column);
    bool isValidAddress(const QString& address) const;
    void addPageIssue(const Page& page, const QString& suffix, const QString& message);
    void addIssue(const Place& place, const QString& suffix, const QString& message,
                  std::optional<qint64> row = std::nullopt, std::optional<qint64> column = std::nullopt);

    const Website& m_site;
    PageFileNames m_fileNames;
    QSet<QUuid> m_pageIDs;
    QSet<QString> m_ids;
    QList<SiteIssue> m_issues;
};

void SiteReview::reviewPage(const Page& page)
{
    if (page.pageDescription.value_or(QString()).trimmed().isEmpty())
        addPageIssue(page, QStringLiteral("description"),
                     QStringLiteral("Consider adding a page description summarizing this page."));
    reviewHeadings(page);
    for (const Section& section : page.sections) {
        for (const Component& component : section.components) {
            const Place place{page, section, component};
            const QString name = label(component.content);
            if (component.kind == ComponentKind::Image)
                reviewImage(place);
            if (component.kind == ComponentKind::Button || component.kind == ComponentKind::Image)
                reviewComponentLink(place, name);
            reviewRuns(place, component.styledRuns(), QStringLiteral("text"), name, std::nullopt,
                       std::nullopt);
            if (component.kind != ComponentKind::Table)
                continue;
            for (const TableMerge& cell : component.table().visibleCells()) {
                const QString cellName = u"Table row " + QString::number(cell.row + 1) + u", column " +
                                         QString::number(cell.column + 1);
                const QString stem =
                    u"cell-" + QString::number(cell.row) + u'-' + QString::number(cell.column);
                reviewRuns(place, component.tableCell(cell.row, cell.column).styledRuns(), stem, cellName,
                           cell.row, cell.column);
            }
        }
    }
}

void SiteReview::reviewHeadings(const Page& page)
{
    QList<Place> mainHeadings;
    for (const Section& section : page.sections) {
        for (const Component& component : section.components) {
            if (component.kind == ComponentKind::Heading && component.effectiveHeadingLevel() == 1)
                mainHeadings.append(Place{page, section, component});
        }
    }
    if (mainHeadings.isEmpty()) {
        addPageIssue(page, QStringLiteral("h1"),
                     QStringLiteral("Consider adding an H1 heading for the page's main title."));
        return;
    }
    if (mainHeadings.size() == 1)
        return;
    const QString message = u"This page has " + QString::number(mainHeadings.size()) +
                            u" H1 headings. Review whether one main H1 and lower-level subheadings would "
                            u"describe its structure better.";
    for (const Place& heading : mainHeadings) {
        // Always added, like the page-level findings.
        m_issues.append(SiteIssue{uuidText(heading.component.id) + u"-h1", page.id, heading.section.id,
                                  heading.component.id, message, std::nullopt, std::nullopt});
    }
}

void SiteReview::reviewImage(const Place& place)
{
    const Component& image = place.component;
    if (!image.isDecorativeImage() &&
        (image.content.trimmed().isEmpty() || image.content == u"Describe your image"))
        addIssue(place, QStringLiteral("alt"),
                 QStringLiteral("Image needs alternative text describing its content or purpose."));
    if (!m_site.asset(image) && !image.imageData)
        addIssue(place, QStringLiteral("image"), QStringLiteral("Image component has no image."));
}

void SiteReview::reviewComponentLink(const Place& place, const QString& name)
{
    const Component& component = place.component;
    if (component.targetPageID) {
        if (!m_pageIDs.contains(*component.targetPageID))
            addIssue(place, u"component-page-" + uuidText(*component.targetPageID), name + deletedPage);
        return;
    }
    const QString address = component.link.value_or(QString()).trimmed();
    if (!address.isEmpty() && !isValidAddress(address))
        addIssue(place, u"component-invalid-" + address, invalidAddress(name, address));
    else if (address.isEmpty() && component.kind == ComponentKind::Button)
        addIssue(place, QStringLiteral("component-empty"),
                 name + QStringLiteral(": button has no destination."));
}

void SiteReview::reviewRuns(const Place& place, const TextRuns& runs, const QString& stem,
                            const QString& name, std::optional<qint64> row, std::optional<qint64> column)
{
    for (const TextRun& run : runs) {
        if (run.style.targetPageID) {
            if (!m_pageIDs.contains(*run.style.targetPageID))
                addIssue(place, stem + u"-page-" + uuidText(*run.style.targetPageID), name + deletedPage, row,
                         column);
            continue;
        }
        const QString address = run.style.link.value_or(QString()).trimmed();
        if (!address.isEmpty() && !isValidAddress(address))
            addIssue(place, stem + u"-invalid-" + address, invalidAddress(name, address), row, column);
    }
}

// The renderer's own rule for a fresh button, so the check and the pages agree.
bool SiteReview::isValidAddress(const QString& address) const
{
    Component button(ComponentKind::Button);
    button.link = address;
    return HTMLRenderer::destination(button, m_fileNames).has_value();
}

void SiteReview::addPageIssue(const Page& page, const QString& suffix, const QString& message)
{
    m_issues.append(SiteIssue{uuidText(page.id) + u'-' + suffix, page.id, std::nullopt, std::nullopt, message,
                              std::nullopt, std::nullopt});
}

void SiteReview::addIssue(const Place& place, const QString& suffix, const QString& message,
                          std::optional<qint64> row, std::optional<qint64> column)
{
    const QString id = uuidText(place.component.id) + u'-' + suffix;
    if (m_ids.contains(id))
        return;
    m_ids.insert(id);
    m_issues.append(SiteIssue{id, place.page.id, place.section.id, place.component.id, message, row, column});
}

} // namespace

QList<SiteIssue> reviewIssues(const Website& site)
{
    return SiteReview(site).run();
}

SiteIssueField siteIssueField(const SiteIssue& issue)
{
    // Read back from the identifiers the review above gives its findings.
    if (!issue.componentID)
        return issue.id.endsWith(QStringLiteral("-description")) ? SiteIssueField::PageDescription
                                                                 : SiteIssueField::None;
    const QString stem = uuidText(*issue.componentID) + u'-';
    if (issue.id == stem + u"alt")
        return SiteIssueField::AlternativeText;
    if (issue.id.startsWith(stem + u"component-"))
        return SiteIssueField::Link;
    return SiteIssueField::None;
}

} // namespace tovalen
