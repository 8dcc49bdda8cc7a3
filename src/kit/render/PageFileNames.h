#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QUuid>
#include <optional>

namespace tovalen {

struct Page;
struct Website;

// The export file names of all pages of a website, made once so that every link of
// a render is a lookup. A page's name depends on the pages before it, because
// names are made unique in page order.
class PageFileNames
{
public:
    // No pages: every lookup misses.
    PageFileNames() = default;
    explicit PageFileNames(const Website& site);

    // The name with ".html"; none for a page the website does not hold.
    std::optional<QString> find(const QUuid& pageID) const;
    // As find(), with "page.html" for an unknown page.
    QString filename(const QUuid& pageID) const;

    // Takes a new title or export name of the page at `index`, which keeps its place and
    // identifier, when that changes the name of this page alone: true when the names are
    // then those a table made anew would give. False, changing nothing, when the change
    // may reach other pages' names (a name another page tried or takes, a page whose
    // name has a number) or the page is not the one at `index`: make the table again.
    bool renamePage(qsizetype index, const Page& page);

    // Lower-case ASCII letters, digits and single hyphens: the base folded (NFD,
    // marks dropped, lower-cased), split at every other character, cut to 70
    // characters; "page" when nothing remains.
    static QString slug(const QString& base);
    // The trimmed export name without a final ".html" (any case), else the title.
    static QString slugBase(const std::optional<QString>& exportName, const QString& title);

    // How many tables of a website's names this process has made: every page's slug
    // is worked out for each, so a count that grows with each key typed is a fault.
    static qint64 tablesMade();

private:
    // Whether another page than the one at `index` tried `name` while names were made.
    bool triedByAnother(const QString& name, qsizetype index) const;

    QHash<QUuid, QString> m_names;
    // By place: the identifiers, the names before they were made unique ("index" for the
    // first page), and the number each took (1: none).
    QList<QUuid> m_ids;
    QList<QString> m_bases;
    QList<int> m_numbers;
    // How many pages after the first have each base, and the highest number taken with it.
    QHash<QString, int> m_baseCounts;
    QHash<QString, int> m_highestNumbers;
    bool m_repeatedIDs = false;
};

} // namespace tovalen
