#include "render/SiteCheck.h"

#include "common/UuidText.h"
#include "render/AssetFiles.h"
#include "render/HTMLRenderer.h"
#include "render/PageFileNames.h"
#include "render/PageReview.h"
#include "render/SiteCheckCache.h"

#include <QSet>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

namespace tovalen {

namespace {

const QString deletedPage = QStringLiteral(": link points to a deleted page.");

constexpr int labelCharacters = 60;

// Where the first `count` user-perceived characters of `text` end, or nothing when it
// has fewer.
std::optional<qsizetype> endOfCharacters(QStringView text, int count)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    for (int found = 0; found < count; ++found) {
        end = finder.toNextBoundary();
        if (end == -1)
            return std::nullopt;
    }
    return end;
}

// The first 60 user-perceived characters. Only a prefix of the text is looked at:
// whether a character ends at a position depends on what comes before it and on the
// character that follows, so an end found two units before the prefix's end is an end
// in the whole text too. A prefix too short (long runs of combining marks) is widened.
QString label(const QString& content)
{
    for (qsizetype prefix = labelCharacters * 4; prefix < content.size(); prefix *= 4) {
        const std::optional<qsizetype> end =
            endOfCharacters(QStringView(content).first(prefix), labelCharacters);
        if (end && *end + 1 < prefix)
            return content.left(*end);
    }
    const std::optional<qsizetype> end = endOfCharacters(content, labelCharacters);
    return end ? content.left(*end) : content;
}

// A component's label, worked out when the first finding needs it: most components
// have none.
class LazyLabel
{
public:
    explicit LazyLabel(const QString& content) : m_content(content) {}
    const QString& text() const
    {
        if (!m_text)
            m_text = label(m_content);
        return *m_text;
    }

private:
    const QString& m_content;
    mutable std::optional<QString> m_text;
};

// Whether any of the stored runs may give a link finding. The styled partition only
// takes its styles from these runs, so without a link or target page among them it
// has nothing to check.
bool mayHoldLinks(const TextRuns& runs)
{
    return std::any_of(runs.cbegin(), runs.cend(), [](const TextRun& run) {
        return run.style.targetPageID || (run.style.link && !run.style.link->isEmpty());
    });
}

// The cells, as (row, column), whose stored runs may hold a link. Only keys in the
// form the cell view looks up count.
QSet<std::pair<qint64, qint64>> linkedCells(const SiteTable& table)
{
    QSet<std::pair<qint64, qint64>> cells;
    if (!table.cellTextRuns)
        return cells;
    for (auto entry = table.cellTextRuns->cbegin(); entry != table.cellTextRuns->cend(); ++entry) {
        if (!mayHoldLinks(entry.value()))
            continue;
        const QStringList parts = entry.key().split(u':');
        if (parts.size() != 2)
            continue;
        const qint64 row = parts[0].toLongLong();
        const qint64 column = parts[1].toLongLong();
        if (SiteTable::cellKey(row, column) == entry.key())
            cells.insert({row, column});
    }
    return cells;
}

QString invalidAddress(const QString& label, const QString& address)
{
    return label + QStringLiteral(": invalid link address ‘") + address + QStringLiteral("’.");
}

class SiteReview
{
public:
    // Looks the pages that links name up in `pageIDs` and the pictures of images in
    // `assets`; notes each look-up in `lookedUp` when given.
    SiteReview(const QSet<QUuid>& pageIDs, const QMap<QString, MediaAsset>& assets,
               const CancellationToken* token, PageReview* lookedUp = nullptr)
        : m_pageIDs(pageIDs), m_assets(assets), m_token(token), m_lookedUp(lookedUp)
    {
    }

    // Reviews the pages from `first` up to `end`.
    SiteReview& run(const PageList& pages, qsizetype first, qsizetype end)
    {
        for (qsizetype index = first; index < end; ++index) {
            if (m_token)
                m_token->throwIfCancelled();
            reviewPage(pages[index]);
        }
        return *this;
    }
    QList<SiteIssue> run(const PageList& pages) { return run(pages, 0, pages.size()).m_issues; }
    void reviewPage(const Page& page);

    // What the review of one page alone found, with what it looked up.
    void takeInto(PageReview& review)
    {
        review.issues = std::move(m_issues);
        m_once.resize(std::size_t(review.issues.size()), false);
        review.once = std::move(m_once);
    }

private:
    struct Place
    {
        const Page& page;
        const Section& section;
        const Component& component;
    };

    void reviewHeadings(const Page& page);
    void reviewImage(const Place& place);
    // Texts of findings, made only when a finding needs them.
    using Naming = std::function<QString()>;

    void reviewComponentLink(const Place& place, const LazyLabel& name);
    void reviewRuns(const Place& place, const TextRuns& runs, const Naming& stem, const Naming& name,
                    std::optional<qint64> row, std::optional<qint64> column);
    void reviewCells(const Place& place);
    bool pageExists(const QUuid& id);
    bool hasPicture(const Component& image);
    bool isValidAddress(const QString& address);
    void addPageIssue(const Page& page, const QString& suffix, const QString& message);
    void addIssue(const Place& place, const QString& suffix, const QString& message,
                  std::optional<qint64> row = std::nullopt, std::optional<qint64> column = std::nullopt);

    const QSet<QUuid>& m_pageIDs;
    const QMap<QString, MediaAsset>& m_assets;
    const CancellationToken* m_token;
    PageReview* m_lookedUp;
    QSet<QString> m_ids;
    QList<SiteIssue> m_issues;
    // For each finding, whether it is given once for its identifier (held in m_ids).
    std::vector<bool> m_once;
    Component m_linkProbe{ComponentKind::Button, QUuid()};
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
            const LazyLabel name(component.content);
            if (component.kind == ComponentKind::Image)
                reviewImage(place);
            if (component.kind == ComponentKind::Button || component.kind == ComponentKind::Image)
                reviewComponentLink(place, name);
            if (component.textRuns && mayHoldLinks(*component.textRuns))
                reviewRuns(
                    place, component.styledRuns(), [] { return QStringLiteral("text"); },
                    [&name]() -> QString { return name.text(); }, std::nullopt, std::nullopt);
            if (component.kind == ComponentKind::Table)
                reviewCells(place);
        }
    }
}

// Only the cells whose stored runs hold a link can give a finding; the others are
// passed over without making their cell view.
void SiteReview::reviewCells(const Place& place)
{
    const SiteTable& table = place.component.constTable();
    const QSet<std::pair<qint64, qint64>> linked = linkedCells(table);
    if (linked.isEmpty())
        return;
    for (const TableMerge& cell : table.visibleCells()) {
        if (!linked.contains({cell.row, cell.column}))
            continue;
        reviewRuns(
            place, place.component.tableCell(cell.row, cell.column).styledRuns(),
            [&cell]() -> QString {
                return u"cell-" + QString::number(cell.row) + u'-' + QString::number(cell.column);
            },
            [&cell]() -> QString {
                return u"Table row " + QString::number(cell.row + 1) + u", column " +
                       QString::number(cell.column + 1);
            },
            cell.row, cell.column);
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
    if (!hasPicture(image) && !image.imageData)
        addIssue(place, QStringLiteral("image"), QStringLiteral("Image component has no image."));
}

void SiteReview::reviewComponentLink(const Place& place, const LazyLabel& name)
{
    const Component& component = place.component;
    if (component.targetPageID) {
        if (!pageExists(*component.targetPageID))
            addIssue(place, u"component-page-" + uuidText(*component.targetPageID),
                     name.text() + deletedPage);
        return;
    }
    const QString address = component.link.value_or(QString()).trimmed();
    if (!address.isEmpty() && !isValidAddress(address))
        addIssue(place, u"component-invalid-" + address, invalidAddress(name.text(), address));
    else if (address.isEmpty() && component.kind == ComponentKind::Button)
        addIssue(place, QStringLiteral("component-empty"),
                 name.text() + QStringLiteral(": button has no destination."));
}

void SiteReview::reviewRuns(const Place& place, const TextRuns& runs, const Naming& stem, const Naming& name,
                            std::optional<qint64> row, std::optional<qint64> column)
{
    for (const TextRun& run : runs) {
        if (run.style.targetPageID) {
            if (!pageExists(*run.style.targetPageID))
                addIssue(place, stem() + u"-page-" + uuidText(*run.style.targetPageID), name() + deletedPage,
                         row, column);
            continue;
        }
        const QString address = run.style.link.value_or(QString()).trimmed();
        if (!address.isEmpty() && !isValidAddress(address))
            addIssue(place, stem() + u"-invalid-" + address, invalidAddress(name(), address), row, column);
    }
}

bool SiteReview::pageExists(const QUuid& id)
{
    const bool exists = m_pageIDs.contains(id);
    if (m_lookedUp)
        m_lookedUp->pagesLookedUp.append({id, exists});
    return exists;
}

// As the website's own look-up of a component's picture.
bool SiteReview::hasPicture(const Component& image)
{
    if (!image.assetID)
        return false;
    const bool found = m_assets.contains(*image.assetID);
    if (m_lookedUp)
        m_lookedUp->assetsLookedUp.append({*image.assetID, found});
    return found;
}

// The renderer's own rule for a fresh button, so the check and the pages agree. An
// address without a target page names no page file, so no table of file names is
// needed.
bool SiteReview::isValidAddress(const QString& address)
{
    m_linkProbe.link = address;
    return HTMLRenderer::destination(m_linkProbe, PageFileNames()).has_value();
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
    m_once.resize(m_issues.size(), false);
    m_once.back() = true;
}

} // namespace

QSet<QUuid> pageIDsOf(const PageList& pages)
{
    QSet<QUuid> ids;
    ids.reserve(pages.size());
    for (const Page& page : pages)
        ids.insert(page.id);
    return ids;
}

PageReview reviewPage(const Page& page, const QSet<QUuid>& pageIDs, const QMap<QString, MediaAsset>& assets)
{
    PageReview review;
    SiteReview reviewer(pageIDs, assets, nullptr, &review);
    reviewer.reviewPage(page);
    reviewer.takeInto(review);
    return review;
}

QList<SiteIssue> reviewIssues(const Website& site)
{
    return SiteReview(pageIDsOf(site.pages), site.assets, nullptr).run(site.pages);
}

QList<SiteIssue> reviewIssues(const Website& site, const CancellationToken& token)
{
    return SiteReview(pageIDsOf(site.pages), site.assets, &token).run(site.pages);
}

QList<SiteIssue> reviewIssuesInParts(const Website& site, const CancellationToken& token, int parts)
{
    return SiteCheckCache().review(site, token, parts);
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
