/*
 * Converts tables, merges and cell styles between their structs and JSON. Each fromJson() picks
 * members by name, and the matching writeJson() emits the same names, so a new field needs a line
 * in both. Values pass through unchecked: limits are applied later by the methods that read the
 * table, which lets odd stored numbers survive loading and saving.
 */
#include "model/SiteTable.h"
#include "model/TableCellStyle.h"
#include "model/TableMerge.h"

#include "model/json/JsonReader.h"
#include "model/json/JsonWriter.h"

namespace tovalen {

SiteTable SiteTable::fromJson(const JsonReader& reader)
{
    // Each field is assigned below, so the struct's defaults, such as the "Column 1" headings, do
    // not stand in for members of the document.
    SiteTable table;
    table.caption = reader.optional<QString>(u"caption");
    table.rowHeaders = reader.optional<bool>(u"rowHeaders");
    table.cellTextRuns = reader.optional<QMap<QString, TextRuns>>(u"cellTextRuns");
    // List order carries meaning: where two merges overlap, validMerges() keeps the earlier one.
    // Overlapping or outlying entries are still loaded here.
    table.merges = reader.optional<QList<TableMerge>>(u"merges");
    table.outsideBorderWidth = reader.optional<double>(u"outsideBorderWidth");
    table.outsideBorderColor = reader.optional<QString>(u"outsideBorderColor");
    table.showCellBorders = reader.optional<bool>(u"showCellBorders");
    table.cellStyles = reader.optional<QMap<QString, TableCellStyle>>(u"cellStyles");
    table.columnSizes = reader.optional<QMap<QString, double>>(u"columnSizes");
    table.rowSizes = reader.optional<QMap<QString, double>>(u"rowSizes");
    // Rows may differ in length or number more than 100; rows() evens them out when they are read.
    table.cells = reader.required<QList<QStringList>>(u"cells");
    table.headerRow = reader.required<bool>(u"headerRow");
    // A padding of 500 is kept as 500 here, and safePadding() bounds it on use.
    table.padding = reader.required<double>(u"padding");
    table.borderWidth = reader.required<double>(u"borderWidth");
    table.background = reader.required<QString>(u"background");
    table.headerBackground = reader.required<QString>(u"headerBackground");
    table.borderColor = reader.required<QString>(u"borderColor");
    return table;
}

QJsonObject SiteTable::toJson() const
{
    // No member names are listed here; a new field belongs in writeJson().
    return JsonWriter::objectOf(*this);
}

// Members in key order, the order of the document: members written out of order
// are moved into place afterwards, copying all they hold once more.
void SiteTable::writeJson(JsonWriter& writer) const
{
    writer.write(u"background", background);
    writer.write(u"borderColor", borderColor);
    writer.write(u"borderWidth", borderWidth);
    writer.writeOptional(u"caption", caption);
    // QMap iterates its keys in text order, not by number, so "10:0" comes before "2:0".
    writer.writeOptional(u"cellStyles", cellStyles);
    writer.writeOptional(u"cellTextRuns", cellTextRuns);
    writer.write(u"cells", cells);
    writer.writeOptional(u"columnSizes", columnSizes);
    writer.write(u"headerBackground", headerBackground);
    writer.write(u"headerRow", headerRow);
    writer.writeOptional(u"merges", merges);
    writer.writeOptional(u"outsideBorderColor", outsideBorderColor);
    writer.writeOptional(u"outsideBorderWidth", outsideBorderWidth);
    writer.write(u"padding", padding);
    writer.writeOptional(u"rowHeaders", rowHeaders);
    writer.writeOptional(u"rowSizes", rowSizes);
    writer.writeOptional(u"showCellBorders", showCellBorders);
}

TableMerge TableMerge::fromJson(const JsonReader& reader)
{
    // Negative or huge numbers are accepted at this point. validMerges() therefore checks
    // positions before it does arithmetic with the spans.
    TableMerge merge;
    merge.row = reader.required<qint64>(u"row");
    merge.column = reader.required<qint64>(u"column");
    merge.rowSpan = reader.required<qint64>(u"rowSpan");
    merge.columnSpan = reader.required<qint64>(u"columnSpan");
    return merge;
}

QJsonObject TableMerge::toJson() const
{
    return JsonWriter::objectOf(*this);
}

// In key order, as Page::writeJson explains.
void TableMerge::writeJson(JsonWriter& writer) const
{
    // This order differs from the row, column, rowSpan, columnSpan order in which TableMerge is
    // brace-initialised elsewhere, so the two must not be confused when a field is added.
    writer.write(u"column", column);
    writer.write(u"columnSpan", columnSpan);
    writer.write(u"row", row);
    writer.write(u"rowSpan", rowSpan);
}

TableCellStyle TableCellStyle::fromJson(const JsonReader& reader)
{
    // Absent members stay unset, which lets cellBorder() and cellAlignment() tell "not set on this
    // cell" from a set value and use their fallbacks.
    TableCellStyle style;
    style.background = reader.optional<QString>(u"background");
    style.borderColor = reader.optional<QString>(u"borderColor");
    style.borderWidth = reader.optional<double>(u"borderWidth");
    style.alignment = reader.optional<QString>(u"alignment");
    return style;
}

QJsonObject TableCellStyle::toJson() const
{
    return JsonWriter::objectOf(*this);
}

// In key order, as Page::writeJson explains.
void TableCellStyle::writeJson(JsonWriter& writer) const
{
    writer.writeOptional(u"alignment", alignment);
    writer.writeOptional(u"background", background);
    writer.writeOptional(u"borderColor", borderColor);
    writer.writeOptional(u"borderWidth", borderWidth);
}

} // namespace tovalen
