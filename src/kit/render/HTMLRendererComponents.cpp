/*
 * Renders one component as an HTML fragment with inline styles. The entry point works out the
 * alignment and the shared text declarations once, bundles them with its arguments and passes the
 * bundle to the builder for the component's kind. Lengths go through a clamping formatter, and
 * plain text and link targets are escaped before they join the markup. A table is first read into
 * a view that resolves merges, text runs and row heights per cell, and its rows are then appended
 * to one growing string.
 */
#include "render/HTMLRenderer.h"

#include "common/UuidText.h"
#include "model/Alignment.h"
#include "render/AssetFiles.h"

#include <cmath>

namespace tovalen {

namespace {

// Refers to componentMarkup's arguments instead of copying them, so it must not outlive that call;
// the two texts are its own.
struct MarkupInput
{
    const Component& component;
    const Website& site;
    bool embedded;
    const std::optional<QUuid>& firstImageID;
    const PageFileNames& fileNames;
    QString alignment;
    QString textDeclarations;
};

// The result ends without a semicolon, so whatever a builder appends to it has to begin with one.
QString textDeclarations(const Component& component, const Website& site, const QString& alignment)
{
    return u"font-size:" + HTMLRenderer::textSizeCSS(site.textSize(component), component, site) + u";color:" +
           HTMLRenderer::color(component.color) + u";text-align:" + alignment + u";font-family:" +
           HTMLRenderer::fontStack(site.fontFamily(component));
}

QString headingMarkup(const MarkupInput& in)
{
    const QString level = QString::number(in.component.effectiveHeadingLevel());
    // pre-wrap keeps the line feeds and repeated spaces of the text, which HTML would otherwise
    // collapse.
    return u"<h" + level + u" style=\"" + in.textDeclarations + u";white-space:pre-wrap\">" +
           HTMLRenderer::styledText(in.component, in.site, in.fileNames) + u"</h" + level + u'>';
}

QString textMarkup(const MarkupInput& in)
{
    return u"<p style=\"" + in.textDeclarations + u";white-space:pre-wrap\">" +
           HTMLRenderer::styledText(in.component, in.site, in.fileNames) + u"</p>";
}

QString spacerMarkup(const MarkupInput& in)
{
    // The spacer is pure layout, hence hidden from screen readers. A height above 240 that gets
    // this far is written as 240px.
    return u"<div aria-hidden=\"true\" style=\"height:" +
           HTMLRenderer::number(in.component.effectiveSpacingHeight(), 0, 240) + u"px\"></div>";
}

QString dividerMarkup(const MarkupInput& in)
{
    return u"<hr style=\"border:0;border-top:" +
           HTMLRenderer::number(in.component.effectiveLineThickness(), 1, 12) + u"px solid " +
           HTMLRenderer::color(in.component.color) + u";margin:" +
           HTMLRenderer::number(in.component.effectiveSpacingHeight(), 0, 240) + u"px 0;width:100%\">";
}

QString buttonMarkup(const MarkupInput& in)
{
    // Without a usable destination the button keeps its look but becomes a span marked as
    // disabled, since there is no address to put in an href.
    const std::optional<QString> target = HTMLRenderer::destination(in.component, in.fileNames);
    const QString name = target ? QStringLiteral("a") : QStringLiteral("span");
    const QString attributes = target ? u" href=\"" + HTMLRenderer::escape(*target) + u'"' +
                                            HTMLRenderer::newTabAttributes(in.component, in.site)
                                      : QStringLiteral(" aria-disabled=\"true\"");
    const ButtonAppearance appearance = in.component.buttonAppearance();
    // The label is the plain content, escaped; text runs stored on the component play no part
    // here, unlike in headings and paragraphs.
    return u"<div style=\"text-align:" + in.alignment + u";margin-bottom:20px\"><" + name +
           u" class=\"site-button\"" + attributes + u" style=\"" + in.textDeclarations + u";background:" +
           HTMLRenderer::color(appearance.background) + u";padding:" +
           HTMLRenderer::number(appearance.safeVerticalPadding(), 0, 60) + u"px " +
           HTMLRenderer::number(appearance.safeHorizontalPadding(), 0, 80) + u"px;border-radius:" +
           HTMLRenderer::number(appearance.safeCornerRadius(), 0, 60) + u"px\">" +
           HTMLRenderer::escape(in.component.content) + u"</" + name + u"></div>";
}

// The src of an image: the exported file, or its bytes inline. None when the
// component has neither an asset nor legacy bytes.
std::optional<QString> imageSource(const MarkupInput& in)
{
    const Component& component = in.component;
    const std::optional<MediaAsset> asset = in.site.asset(component);
    QString extension;
    if (asset)
        extension = asset->fileExtension();
    else if (component.imageData)
        extension = component.imageExtension == u"jpg" ? QStringLiteral("jpg") : QStringLiteral("png");
    else
        return std::nullopt;
    // This must match the name that ExportPlan::step gives the file, or the page would point at
    // nothing. Both use the component's identifier, not the asset's, and the same
    // jpg-otherwise-png rule for bytes stored in the component.
    if (!in.embedded)
        return u"assets/" + uuidText(component.id) + u'.' + extension;
    // When the asset's file cannot be read, the component's own bytes take its place, and failing
    // those an empty payload, so the element and its alternative text stay in the page.
    std::optional<QByteArray> bytes = asset ? readAssetFile(*asset) : std::nullopt;
    if (!bytes)
        bytes = component.imageData.value_or(QByteArray());
    return imageDataAddress(extension, *bytes);
}

QString imageMargins(const QString& storedAlignment)
{
    // An auto margin takes up the free width on its side of a block: on both sides it centres the
    // image, on the left it pushes the image right. Any other stored value counts as left.
    if (storedAlignment == u"center")
        return QStringLiteral("margin-left:auto;margin-right:auto");
    if (storedAlignment == u"right")
        return QStringLiteral("margin-left:auto;margin-right:0");
    return QStringLiteral("margin-left:0;margin-right:auto");
}

// The percentage width and the margins go on the outermost element: the figure when there is a
// caption, else the link, else the image itself. Inside a wrapper the image fills 100%, so the
// percentage applies once; 50% on both would show the image at a quarter of the section's width.
QString imageMarkup(const MarkupInput& in)
{
    const Component& component = in.component;
    const std::optional<QString> source = imageSource(in);
    if (!source)
        return QString();
    // A decorative image gets an empty alt instead of none, which tells screen readers to skip it.
    const QString alt = HTMLRenderer::escape(component.isDecorativeImage() ? QString() : component.content);
    // An empty firstImageID equals no identifier, so then the image loads lazily.
    const QString loading =
        in.firstImageID == component.id ? QStringLiteral("eager") : QStringLiteral("lazy");
    const QString margins = imageMargins(component.alignment);
    const QString frame = component.imageFrameCSS();
    const QString width = HTMLRenderer::number(component.effectiveImageWidthPercent(), 10, 100);
    const std::optional<QString> target = HTMLRenderer::destination(component, in.fileNames);
    // The tag is left open inside its style attribute on purpose: the caption branch closes it at
    // once, while the branch without a caption first adds the width and margins.
    const QString link = target ? u"<a class=\"image-link\" href=\"" + HTMLRenderer::escape(*target) + u'"' +
                                      HTMLRenderer::newTabAttributes(component, in.site) +
                                      u" style=\"display:block"
                                : QString();
    const QString fullWidthImage = u"<img src=\"" + *source + u"\" alt=\"" + alt + u"\" loading=\"" +
                                   loading + u"\" style=\"width:100%;" + frame + u"\">";
    if (component.hasCaption()) {
        const QString image = target ? link + u"\">" + fullWidthImage + u"</a>" : fullWidthImage;
        return u"<figure style=\"width:" + width + u"%;margin:0;" + margins + u"\">" + image +
               u"<figcaption style=\"padding-top:8px;font-size:" +
               HTMLRenderer::number(component.effectiveCaptionSize(), 12, 48) + u"px;color:" +
               HTMLRenderer::color(component.color) + u";text-align:" + in.alignment +
               u";white-space:pre-wrap;overflow-wrap:anywhere\">" +
               HTMLRenderer::escape(component.caption.value_or(QString())) + u"</figcaption></figure>";
    }
    if (target)
        return link + u";width:" + width + u"%;" + margins + u"\">" + fullWidthImage + u"</a>";
    return u"<img src=\"" + *source + u"\" alt=\"" + alt + u"\" loading=\"" + loading + u"\" style=\"width:" +
           width + u"%;" + margins + u';' + frame + u"\">";
}

// A column's share of the summed widths; 0 when the sum gives no finite share.
QString columnPercent(double width, double total)
{
    // Widths of 120, 240 and 40 sum to 400 and give 30, 60 and 10. A sum of 0 divides zero by
    // zero, and the check below turns that into 0.
    double percent = width / total * 100;
    if (!std::isfinite(percent))
        percent = 0;
    return HTMLRenderer::number(percent, 0, 100);
}

// The table read once: normalised rows, row heights, which merge holds each cell,
// and one cell view that is refilled for every cell instead of copying the whole
// component per cell (Component::tableCell gives the same view; a test holds them equal).
struct TableView
{
    // Must stay the first field: members are initialised in the order of declaration, and rows,
    // columns and merges are all read from it.
    SiteTable table;
    QList<QStringList> rows;
    qint64 columns = 0;
    QList<TableMerge> merges;
    std::vector<qsizetype> holder;     // index into merges per cell, -1 for a plain cell
    // These point into this view's own `table`, whose runs must therefore stay unchanged while the
    // view is in use.
    std::vector<const TextRuns*> runs; // the stored runs per cell, null when none
    QStringList rowHeights;            // formatted, as both rows and cells write them
    QString padding;
    Component cell;

    explicit TableView(const Component& component)
        : table(component.table()), rows(table.rows()), columns(table.columnCount()),
          merges(table.validMerges()), cell(component)
    {
        // Cells are numbered row by row: in a table of 4 columns, row 2, column 1 is index 2 × 4 +
        // 1 = 9. `runs` uses the same numbering.
        holder.assign(size_t(rows.size() * columns), -1);
        for (qsizetype index = 0; index < merges.size(); ++index) {
            const TableMerge& merge = merges[index];
            // A 2 × 2 merge at row 1, column 0 of a 4-column table marks indexes 4, 5, 8 and 9.
            // The index is not checked here, so validMerges must yield only blocks inside the
            // table.
            for (qint64 row = merge.row; row < merge.row + merge.rowSpan; ++row)
                for (qint64 column = merge.column; column < merge.column + merge.columnSpan; ++column)
                    holder[size_t(row * columns + column)] = index;
        }
        runs.assign(holder.size(), nullptr);
        if (table.cellTextRuns) {
            for (auto entry = table.cellTextRuns->cbegin(); entry != table.cellTextRuns->cend(); ++entry) {
                // Runs stored under a key that names no cell of the table are passed over.
                if (const std::optional<size_t> index = cellIndex(entry.key()))
                    runs[*index] = &entry.value();
            }
        }
        for (qsizetype row = 0; row < rows.size(); ++row)
            rowHeights.append(HTMLRenderer::number(table.rowHeight(row), 0, 600));
        padding = HTMLRenderer::number(table.safePadding(), 0, 40);
        // Only the copy changes. The table element's declarations come from the original
        // component, so a responsive font size still reaches the cells by inheritance.
        cell.tableData.reset();
        cell.responsiveText = false;
    }

    // The cell of a stored key, when the key is exactly what SiteTable::cellKey writes
    // for a cell of the table.
    std::optional<size_t> cellIndex(const QString& key) const
    {
        const qsizetype colon = key.indexOf(u':');
        if (colon < 0)
            return std::nullopt;
        bool rowOk = false;
        bool columnOk = false;
        const qint64 row = key.first(colon).toLongLong(&rowOk);
        const qint64 column = key.sliced(colon + 1).toLongLong(&columnOk);
        // The range is checked before the key is rebuilt. The comparison then refuses other
        // spellings of a valid position, such as "01:2" for "1:2"; otherwise two keys could claim
        // one cell and the order of iteration would pick the winner.
        if (!rowOk || !columnOk || row < 0 || row >= rows.size() || column < 0 || column >= columns ||
            SiteTable::cellKey(row, column) != key)
            return std::nullopt;
        return size_t(row * columns + column);
    }

    const TableMerge* mergeHolding(qint64 row, qint64 column) const
    {
        const qsizetype index = holder[size_t(row * columns + column)];
        return index < 0 ? nullptr : &merges[index];
    }

    // The result refers to the one shared cell, which the next call overwrites, so it has to be
    // used up before another cell is asked for.
    const Component& cellView(qint64 row, qint64 column, const QString& componentAlignment)
    {
        cell.kind = table.isHeader(row, column) ? ComponentKind::Heading : ComponentKind::Text;
        cell.content = rows[row][column];
        // The reset matters as much as the assignment: without it a plain cell would show the runs
        // of the cell filled before it.
        if (const TextRuns* stored = runs[size_t(row * columns + column)])
            cell.textRuns = *stored;
        else
            cell.textRuns.reset();
        cell.alignment = table.cellAlignment(row, column, componentAlignment);
        return cell;
    }
};

// Cells and rows are appended to the table's text in place: a 20 × 6 table would
// otherwise make and copy one text per cell and row.
void appendTableCell(QString& out, const MarkupInput& in, TableView& view, qint64 row, qint64 column)
{
    const SiteTable& table = view.table;
    const bool header = table.isHeader(row, column);
    const QString name = header ? QStringLiteral("th") : QStringLiteral("td");
    QString merge;
    // appendTableRow calls this for a merged block only at its top left cell, so the spans are
    // written once.
    if (const TableMerge* block = view.mergeHolding(row, column))
        merge = u" rowspan=\"" + QString::number(block->rowSpan) + u"\" colspan=\"" +
                QString::number(block->columnSpan) + u'"';
    QString scope;
    // The first row is tested first, so with a header row the top left cell heads its column, even
    // when it would also count as the header of its row.
    if (row == 0 && table.headerRow)
        scope = QStringLiteral(" scope=\"col\"");
    else if (header)
        scope = QStringLiteral(" scope=\"row\"");
    // A colour set on the cell wins. Without one, the border takes the table's colour, and the
    // background takes the header's or the table's, depending on the cell.
    const TableCellStyle style = table.cellStyle(row, column);
    const QString border = style.borderColor.value_or(table.borderColor);
    const QString background = style.background.value_or(header ? table.headerBackground : table.background);
    const QString text =
        HTMLRenderer::styledText(view.cellView(row, column, in.component.alignment), in.site, in.fileNames);
    // A cell merged over several rows still states only the height of its first row; the other
    // rows carry theirs on their own tr.
    out += u'<' + name + merge + scope + u" style=\"padding:" + view.padding + u"px;border:" +
           HTMLRenderer::number(table.cellBorder(row, column), 0, 8) + u"px solid " +
           HTMLRenderer::color(border) + u";background:" + HTMLRenderer::color(background) + u";text-align:" +
           table.cellAlignment(row, column, in.alignment) + u";height:" + view.rowHeights[row] +
           u"px;white-space:pre-wrap;overflow-wrap:anywhere;vertical-align:top\">" + text + u"</" + name +
           u'>';
}

void appendTableRow(QString& out, const MarkupInput& in, TableView& view, qint64 row)
{
    out += u"<tr style=\"height:" + view.rowHeights[row] + u"px\">";
    for (qint64 column = 0; column < view.columns; ++column) {
        const TableMerge* block = view.mergeHolding(row, column);
        // For a 2 × 2 merge at row 1, column 0, only that cell is written. The other three are
        // left out because the spans already fill their places, and extra cells would push the
        // rest of the row to the right.
        const bool covered = block && (block->row != row || block->column != column);
        if (!covered)
            appendTableCell(out, in, view, row, column);
    }
    out += u"</tr>";
}

QString tableMarkup(const MarkupInput& in)
{
    TableView view(in.component);
    const SiteTable& table = view.table;
    const qint64 rowCount = view.rows.size();
    const qint64 columns = view.columns;

    // The sum has to be complete before the first share can be worked out, hence two passes over
    // the columns.
    double total = 0;
    for (qint64 column = 0; column < columns; ++column)
        total += table.columnWidth(column);
    QString cols;
    for (qint64 column = 0; column < columns; ++column)
        cols += u"<col style=\"width:" + columnPercent(table.columnWidth(column), total) + u"%\">";

    const QString visibleCaption = table.visibleCaption();
    const QString caption =
        visibleCaption.isEmpty()
            ? QString()
            : u"<caption "
              u"style=\"caption-side:top;text-align:left;padding-bottom:8px;white-space:pre-wrap\">" +
                  HTMLRenderer::escape(visibleCaption) + u"</caption>";
    const QString outside = table.outsideBorderColor.value_or(table.borderColor);
    // The region takes keyboard focus through tabindex so that a wide table can be scrolled
    // without a mouse. Separate borders with no spacing keep the outside border distinct from the
    // cells' own, and the fixed layout follows the col widths instead of the content. HTML wants
    // the caption before the colgroup, and both before the rows.
    QString out =
        u"<div role=\"region\" aria-label=\"Scrollable table\" tabindex=\"0\" style=\"overflow-x:auto\">"
        u"<table style=\"" +
        in.textDeclarations +
        u";border-collapse:separate;border-spacing:0;table-layout:fixed;width:100%;min-width:" +
        HTMLRenderer::number(table.minimumWidth(), 0, 100000) + u"px;border:" +
        HTMLRenderer::number(table.safeOutsideBorder(), 0, 12) + u"px solid " + HTMLRenderer::color(outside) +
        u"\">" + caption + u"<colgroup>" + cols + u"</colgroup>";
    // With a header row, row 0 goes into the thead and the body starts at 1, so no row is written
    // twice.
    qint64 firstBodyRow = 0;
    if (table.headerRow) {
        out += u"<thead>";
        appendTableRow(out, in, view, 0);
        out += u"</thead>";
        firstBodyRow = 1;
    }
    out += u"<tbody>";
    for (qint64 row = firstBodyRow; row < rowCount; ++row)
        appendTableRow(out, in, view, row);
    out += u"</tbody></table></div>";
    return out;
}

} // namespace

QString HTMLRenderer::componentMarkup(const Component& component, const Website& site, bool embedded,
                                      const std::optional<QUuid>& firstImageID,
                                      const PageFileNames& fileNames)
{
    // An alignment that is not valid becomes left here, once, before it enters the text
    // declarations and the bundle. imageMargins reads the stored value instead and has its own
    // fallback to left.
    const QString alignment = validAlignmentOrLeft(component.alignment);
    const MarkupInput in{component,
                         site,
                         embedded,
                         firstImageID,
                         fileNames,
                         alignment,
                         textDeclarations(component, site, alignment)};
    // There is no default case, so a compiler can warn when a new kind lacks a builder; a value
    // outside the listed kinds renders as nothing.
    switch (component.kind) {
    case ComponentKind::Heading:
        return headingMarkup(in);
    case ComponentKind::Text:
        return textMarkup(in);
    case ComponentKind::Spacer:
        return spacerMarkup(in);
    case ComponentKind::Divider:
        return dividerMarkup(in);
    case ComponentKind::Button:
        return buttonMarkup(in);
    case ComponentKind::Image:
        return imageMarkup(in);
    case ComponentKind::Table:
        return tableMarkup(in);
    }
    return QString();
}

} // namespace tovalen
