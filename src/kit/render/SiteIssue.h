#pragma once

#include <QString>
#include <QUuid>
#include <optional>

namespace tovalen {

// One finding of the site check, pointing at a page and, for component- and
// cell-level findings, at a section, a component and possibly a table cell.
struct SiteIssue
{
    QString id;
    QUuid pageID;
    std::optional<QUuid> sectionID;
    std::optional<QUuid> componentID;
    QString message;
    std::optional<qint64> tableRow;
    std::optional<qint64> tableColumn;

    bool operator==(const SiteIssue&) const = default;
};

} // namespace tovalen
