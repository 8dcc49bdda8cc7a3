#include "render/SiteCheck.h"

#include "common/UuidText.h"
#include "render/AssetFiles.h"
#include "render/HTMLRenderer.h"
#include "render/PageFileNames.h"

#include <QSet>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <vector>

namespace tovalen {

namespace {

const QString deletedPage = QStringLiteral(": link points to a deleted page.");

constexpr int labelCharacters = 60;

// Fewer pages than this a part are checked faster than a thread starts.
constexpr qsizetype minimumPagesPerPart = 250;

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
    SiteReview(const Website& site, const CancellationToken* token)
        : m_site(site), m_token(token), m_fileNames(site)
    {
        for (const Page& page : site.pages)
            m_pageIDs.insert(page.id);
    }

    // Reviews the pages from `first` up to `end`.
    SiteReview& run(qsizetype first, qsizetype end)
    {
        for (qsizetype index = first; index < end; ++index) {
            if (m_token)
                m_token->throwIfCancelled();
            reviewPage(m_site.pages[index]);
        }
        return *this;
    }
    QList<SiteIssue> run() { return run(0, m_site.pages.size()).m_issues; }

    // The findings of the reviews of consecutive runs of pages, in page order, as one
    // review of them all finds them: a finding a component gives once is left out of a
    // later part when an earlier part has it.
    static QList<SiteIssue> joined(const std::vector<SiteReview*>& parts)
    {
        QList<SiteIssue> issues = parts.front()->m_issues;
        for (std::size_t part = 1; part < parts.size(); ++part) {
            const SiteReview& review = *parts[part];
            for (qsizetype index = 0; index < review.m_issues.size(); ++index) {
                const SiteIssue& issue = review.m_issues[index];
                const bool once = index < qsizetype(review.m_once.size()) && review.m_once[std::size_t(index)];
                const bool earlier = once &&
                                     std::any_of(parts.begin(), parts.begin() + qsizetype(part),
                                                 [&issue](const SiteReview* other) {
                                                     return other->m_ids.contains(issue.id);
                                                 });
                if (!earlier)
                    issues.append(issue);
            }
        }
        return issues;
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
    // Texts of findings, made only when a finding needs them.
    using Naming = std::function<QString()>;

    void reviewComponentLink(const Place& place, const LazyLabel& name);
    void reviewRuns(const Place& place, const TextRuns& runs, const Naming& stem, const Naming& name,
                    std::optional<qint64> row, std::optional<qint64> column);
    void reviewCells(const Place& place);
    bool isValidAddress(const QString& address);
    void addPageIssue(const Page& page, const QString& suffix, const QString& message);
    void addIssue(const Place& place, const QString& suffix, const QString& message,
                  std::optional<qint64> row = std::nullopt, std::optional<qint64> column = std::nullopt);

    const Website& m_site;
    const CancellationToken* m_token;
    PageFileNames m_fileNames;
    QSet<QUuid> m_pageIDs;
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
    if (!m_site.asset(image) && !image.imageData)
        addIssue(place, QStringLiteral("image"), QStringLiteral("Image component has no image."));
}

void SiteReview::reviewComponentLink(const Place& place, const LazyLabel& name)
{
    const Component& component = place.component;
    if (component.targetPageID) {
        if (!m_pageIDs.contains(*component.targetPageID))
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
            if (!m_pageIDs.contains(*run.style.targetPageID))
                addIssue(place, stem() + u"-page-" + uuidText(*run.style.targetPageID), name() + deletedPage,
                         row, column);
            continue;
        }
        const QString address = run.style.link.value_or(QString()).trimmed();
        if (!address.isEmpty() && !isValidAddress(address))
            addIssue(place, stem() + u"-invalid-" + address, invalidAddress(name(), address), row, column);
    }
}

// The renderer's own rule for a fresh button, so the check and the pages agree. The
// rule reads the button's link and target page only, so one button without a target
// page serves every address.
bool SiteReview::isValidAddress(const QString& address)
{
    m_linkProbe.link = address;
    return HTMLRenderer::destination(m_linkProbe, m_fileNames).has_value();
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

QList<SiteIssue> reviewIssues(const Website& site)
{
    return SiteReview(site, nullptr).run();
}

QList<SiteIssue> reviewIssues(const Website& site, const CancellationToken& token)
{
    return SiteReview(site, &token).run();
}

QList<SiteIssue> reviewIssuesInParts(const Website& site, const CancellationToken& token, int parts)
{
    const qsizetype pages = site.pages.size();
    const qsizetype count = std::clamp<qsizetype>(pages / minimumPagesPerPart, 1, std::max(parts, 1));
    if (count == 1)
        return reviewIssues(site, token);
    std::vector<std::unique_ptr<SiteReview>> reviews;
    std::vector<SiteReview*> joining;
    for (qsizetype part = 0; part < count; ++part) {
        reviews.push_back(std::make_unique<SiteReview>(site, &token));
        joining.push_back(reviews.back().get());
    }
    const auto first = [pages, count](qsizetype part) { return pages * part / count; };
    std::vector<std::future<void>> others;
    for (qsizetype part = 1; part < count; ++part) {
        others.push_back(std::async(std::launch::async, [&reviews, &first, part] {
            reviews[std::size_t(part)]->run(first(part), first(part + 1));
        }));
    }
    // Every part has ended, cancelled or not, before the reviews go.
    std::exception_ptr failure;
    try {
        reviews.front()->run(first(0), first(1));
    } catch (...) {
        failure = std::current_exception();
    }
    for (std::future<void>& other : others) {
        try {
            other.get();
        } catch (...) {
            failure = failure ? failure : std::current_exception();
        }
    }
    if (failure)
        std::rethrow_exception(failure);
    return SiteReview::joined(joining);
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
