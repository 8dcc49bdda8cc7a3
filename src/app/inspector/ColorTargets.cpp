/*
 * Maps the window's colour target to the field it stands for, to read or replace that field.
 * Site-wide targets need only the website; the others need a selected page and section, and
 * component targets must also pass componentTargetApplies(). Applying a colour first asks
 * activeColor() whether such a target has anything to act on. Writes change a copy of the website
 * and hand it to the view whole, except for the text selection, which goes through
 * SelectionFormatting.
 */
#include "inspector/ColorTargets.h"

#include "editor/EditorView.h"
#include "editor/SelectionFormatting.h"

namespace tovalen {

namespace {

using Target = EditorColorTarget;

// The targets whose colours live in a component's SiteTable. A new table target has to be added
// here too, or it is handled as a plain component colour or refused.
bool isTableTarget(Target target)
{
    switch (target) {
    case Target::TableOutside:
    case Target::CellBackground:
    case Target::CellBorder:
    case Target::TableBackground:
    case Target::TableHeader:
    case Target::TableBorder:
        return true;
    default:
        return false;
    }
}

// Only these two depend on a row and column; the other table targets ignore the position.
bool isCellTarget(Target target)
{
    return target == Target::CellBackground || target == Target::CellBorder;
}

// Positions count from 0: in a table of 3 rows and 2 columns, row 2 with column 1 is inside, while
// row 3 or column -1 is not.
bool cellInsideTable(const SiteTable& table, qint64 row, qint64 column)
{
    return row >= 0 && column >= 0 && row < table.rows().size() && column < table.columnCount();
}

// Whether the component-level target can read and write this component at all.
bool componentTargetApplies(const Component& component, Target target, qint64 row, qint64 column)
{
    if (isTableTarget(target)) {
        if (component.kind != ComponentKind::Table)
            return false;
        return !isCellTarget(target) || cellInsideTable(component.table(), row, column);
    }
    switch (target) {
    case Target::Caption:
        return component.kind == ComponentKind::Image && component.hasCaption();
    case Target::ButtonBackground:
        return component.kind == ComponentKind::Button;
    case Target::Component:
        // An image is refused here because its component.color is reached through Caption instead,
        // and only while it has a caption.
        return component.kind != ComponentKind::Image;
    default:
        return false;
    }
}

QString componentTargetColor(const Component& component, Target target, qint64 row, qint64 column)
{
    // The table is fetched only for table targets; the empty one is never read by the remaining
    // cases.
    const SiteTable table = isTableTarget(target) ? component.table() : SiteTable();
    switch (target) {
    case Target::TableOutside:
        return table.outsideBorderColor.value_or(table.borderColor);
    case Target::CellBackground: {
        const TableCellStyle style = table.cellStyle(row, column);
        // A cell's own background wins, then the header or table background. With a
        // headerBackground of "#243042", a header cell without its own colour reads as "#243042".
        return style.background.value_or(table.isHeader(row, column) ? table.headerBackground
                                                                     : table.background);
    }
    case Target::CellBorder:
        return table.cellStyle(row, column).borderColor.value_or(table.borderColor);
    case Target::TableBackground:
        return table.background;
    case Target::TableHeader:
        return table.headerBackground;
    case Target::TableBorder:
        return table.borderColor;
    case Target::ButtonBackground:
        return component.buttonAppearance().background;
    // Caption and Component both end here, as both are stored in component.color.
    default:
        return component.color;
    }
}

void setComponentTargetColor(Component& component, Target target, qint64 row, qint64 column,
                             const QString& hex)
{
    if (!isTableTarget(target)) {
        if (target == Target::ButtonBackground) {
            ButtonAppearance appearance = component.buttonAppearance();
            appearance.background = hex;
            component.setButtonAppearance(appearance);
        } else {
            component.color = hex;
        }
        return;
    }
    SiteTable table = component.table();
    switch (target) {
    case Target::TableOutside:
        table.outsideBorderColor = hex;
        break;
    case Target::CellBackground:
        // Stores the colour in this one cell's style, which from then on wins over the table's
        // colours when the cell is read.
        table.changeCellStyle(row, column, [&hex](TableCellStyle& style) { style.background = hex; });
        break;
    case Target::CellBorder:
        table.changeCellStyle(row, column, [&hex](TableCellStyle& style) { style.borderColor = hex; });
        break;
    case Target::TableBackground:
        table.background = hex;
        break;
    case Target::TableHeader:
        table.headerBackground = hex;
        break;
    // Only TableBorder is left. Cells and an outside border with a colour of their own keep
    // reading as that colour.
    default:
        table.borderColor = hex;
        break;
    }
    // The table is a local copy, so the change reaches the component only through this call.
    component.setTable(table);
}

// Expects a target that isSiteWide() accepts, since the default case takes whatever is left as a
// footer target.
void setSiteWideColor(Website& site, Target target, const QString& hex)
{
    if (target == Target::SiteBackground) {
        SiteDesign design = site.styles();
        design.setBackground(hex);
        site.setStyles(design);
        return;
    }
    SharedSiteContent shared = site.shared();
    switch (target) {
    case Target::NavigationText:
    case Target::NavigationBackground: {
        SharedTextStyle style = shared.navigationAppearance();
        (target == Target::NavigationText ? style.color : style.background) = hex;
        shared.setNavigationAppearance(style);
        break;
    }
    case Target::HeaderText:
    case Target::HeaderBackground: {
        SharedTextStyle style = shared.headerAppearance();
        (target == Target::HeaderText ? style.color : style.background) = hex;
        shared.setHeaderAppearance(style);
        break;
    }
    default: {
        SharedTextStyle style = shared.footerAppearance();
        (target == Target::FooterText ? style.color : style.background) = hex;
        shared.setFooterAppearance(style);
        break;
    }
    }
    site.setShared(shared);
}

} // namespace

// Keep this list in step with siteWideColor() and setSiteWideColor(): a target accepted here is
// read and written by those two and skips the selection checks.
bool ColorTargets::isSiteWide(EditorColorTarget target)
{
    switch (target) {
    case Target::NavigationText:
    case Target::NavigationBackground:
    case Target::SiteBackground:
    case Target::HeaderText:
    case Target::HeaderBackground:
    case Target::FooterText:
    case Target::FooterBackground:
        return true;
    default:
        return false;
    }
}

std::optional<QString> ColorTargets::siteWideColor(const Website& site, EditorColorTarget target)
{
    const SharedSiteContent shared = site.shared();
    switch (target) {
    case Target::NavigationText:
        return shared.navigationAppearance().color;
    case Target::NavigationBackground:
        return shared.navigationAppearance().background;
    case Target::SiteBackground:
        return site.styles().background();
    case Target::HeaderText:
        return shared.headerAppearance().color;
    case Target::HeaderBackground:
        return shared.headerAppearance().background;
    case Target::FooterText:
        return shared.footerAppearance().color;
    case Target::FooterBackground:
        return shared.footerAppearance().background;
    default:
        return std::nullopt;
    }
}

std::optional<QString> ColorTargets::activeColor() const
{
    const std::optional<Target> target = m_view.state().colorTarget();
    if (!target)
        return std::nullopt;
    if (isSiteWide(*target))
        return siteWideColor(m_view.site(), *target);
    const Section* section = m_view.selectedSection();
    if (!m_view.selectedPage() || !section)
        return std::nullopt;
    switch (*target) {
    case Target::SectionOverlay:
        // An overlay without a stored colour reads as black rather than as none, so
        // applyPaletteColor() can give it its first colour.
        return section->overlayColor.value_or(QStringLiteral("#000000"));
    case Target::Background:
        return m_view.site().sectionBackground(*section);
    case Target::Selection:
        if (!m_view.validTextSelection())
            return std::nullopt;
        return m_view.state().selectionColor();
    default:
        break;
    }
    const Component* component = m_view.selectedComponent();
    // The position comes from the editor state and is checked against the table before any cell is
    // read.
    const qint64 row = m_view.state().tableRow();
    const qint64 column = m_view.state().tableColumn();
    if (!component || !componentTargetApplies(*component, *target, row, column))
        return std::nullopt;
    return componentTargetColor(*component, *target, row, column);
}

void ColorTargets::applyPaletteColor(const QString& hex)
{
    const std::optional<Target> target = m_view.state().colorTarget();
    if (!target)
        return;
    if (isSiteWide(*target)) {
        // Editing ends before the website is copied, so the copy includes whatever that step
        // changes and the write does not undo it.
        m_view.endEditing();
        Website site = m_view.site();
        setSiteWideColor(site, *target, hex);
        m_view.write(std::move(site));
        return;
    }
    // Serves as the test whether the target applies; the colour itself is not used.
    if (!activeColor())
        return;
    const std::optional<qsizetype> p = m_view.pageIndex();
    const std::optional<qsizetype> s = m_view.sectionIndex();
    if (!p || !s)
        return;
    // Handled before endEditing(), as the formatting works on the current text selection. The
    // state gets the colour too, so activeColor() has it to return.
    if (*target == Target::Selection) {
        m_view.state().setSelectionColor(hex);
        SelectionFormatting::formatSelection(m_view, [&hex](TextStyle& style) { style.color = hex; });
        return;
    }
    m_view.endEditing();
    Website site = m_view.site();
    // Refers into the local copy, so changes through it reach the view only with the final write.
    Section& section = site.pages[*p].sections[*s];
    if (*target == Target::SectionOverlay) {
        section.overlayColor = hex;
    } else if (*target == Target::Background) {
        // Both in one write, so one undo brings back the colour and the flag together.
        section.background = hex;
        section.usesSiteBackground = false;
    } else {
        const std::optional<qsizetype> c = m_view.componentIndex();
        if (!c)
            return;
        setComponentTargetColor(section.components[*c], *target, m_view.state().tableRow(),
                                m_view.state().tableColumn(), hex);
    }
    m_view.write(std::move(site));
}

void ColorTargets::choose(EditorColorTarget target)
{
    m_view.state().setColorTarget(target);
}

} // namespace tovalen
