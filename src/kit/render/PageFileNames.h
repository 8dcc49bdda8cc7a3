#pragma once

#include <QHash>
#include <QString>
#include <QUuid>
#include <optional>

namespace tovalen {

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
    QHash<QUuid, QString> m_names;
};

} // namespace tovalen
