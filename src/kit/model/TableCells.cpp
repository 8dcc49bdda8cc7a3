#include "model/Component.h"
#include "model/SiteTable.h"

namespace tovalen {

const SiteTable& Component::constTable() const
{
    static const SiteTable defaultTable;
    return tableData ? *tableData : defaultTable;
}

Component Component::tableCell(qint64 row, qint64 column) const
{
    const SiteTable& source = constTable();
    Component cell = *this;
    cell.kind = source.isHeader(row, column) ? ComponentKind::Heading : ComponentKind::Text;
    cell.tableData.reset();
    cell.content = source.cellText(row, column);
    cell.textRuns.reset();
    if (source.cellTextRuns) {
        const auto found = source.cellTextRuns->constFind(SiteTable::cellKey(row, column));
        if (found != source.cellTextRuns->cend())
            cell.textRuns = *found;
    }
    cell.alignment = source.cellAlignment(row, column, alignment);
    cell.responsiveText = false;
    return cell;
}

// The inverse of Component::tableCell: the cell view's text and runs go back into
// the cell. setCell has already dropped the old runs, so absent runs leave none.
void SiteTable::setRichCell(qint64 row, qint64 column, const Component& content)
{
    if (!containsCell(row, column))
        return;
    setCell(row, column, content.content);
    if (!cellTextRuns)
        cellTextRuns.emplace();
    if (content.textRuns)
        cellTextRuns->insert(cellKey(row, column), *content.textRuns);
}

} // namespace tovalen
