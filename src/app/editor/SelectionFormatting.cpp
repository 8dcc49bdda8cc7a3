/*
 * Carries style values between the selected words and the editor state. load() copies the values
 * under a range into the state, while each change to the words goes through formatSelection(),
 * which edits a copy of the website and writes it back whole. A table takes part through
 * selectedContent(), which turns its selected cell into a component, so the run code works the
 * same for cells. Nothing is kept here between calls: selection, cell and link values are read
 * from EditorState each time.
 */
#include "editor/SelectionFormatting.h"

#include "editor/EditorView.h"
#include "model/Website.h"
#include "render/HTMLRenderer.h"

#include <cmath>

namespace tovalen {

namespace {

// The values one run shows in the inspector.
struct SelectedWordsValues
{
    double size = 18;
    QString color;
    QString link;
    std::optional<QUuid> linkPage;
    bool newTab = false;
    bool underline = true;
};

// A run's own value wins over its surroundings: a missing size falls back to the site's size for
// the content, a missing colour to the content's colour.
SelectedWordsValues selectedWordsValuesOf(const TextStyle& style, const Component& content,
                                          const Website& site)
{
    return SelectedWordsValues{style.fontSize.value_or(site.textSize(content)),
                               style.color.value_or(content.color),
                               style.link.value_or(QString()),
                               style.targetPageID,
                               style.opensInNewTab == true,
                               style.underline.value_or(true)};
}

// The runs of the selected content that share more than an edge with `range`.
TextRuns runsUnder(const Component& content, TextRange range)
{
    const qint64 end = range.location + range.length;
    TextRuns touching;
    for (const TextRun& segment : content.styledRuns()) {
        // The difference is the length of the overlap. For a selection from 5 to 10, a run from 0
        // to 5 gives 5 - 5 = 0 and is left out, while one from 8 to 12 gives 10 - 8 = 2 and is
        // kept. A range of length 0 finds no run.
        if (std::min(end, segment.location + segment.length) - std::max(range.location, segment.location) > 0)
            touching.append(segment);
    }
    return touching;
}

bool differsFromShownWords(const SelectedWordsValues& run, const SelectedWordsValues& shown)
{
    // A size that is not a number never equals anything.
    const bool sameSize = !std::isnan(run.size) && run.size == shown.size;
    // Colours are compared in upper case, so "#ff0000" and "#FF0000" count as the same.
    return !sameSize || run.color.toUpper() != shown.color.toUpper() || run.link != shown.link ||
           run.linkPage != shown.linkPage || run.newTab != shown.newTab;
}

} // namespace

Component SelectionFormatting::selectedContent(const Component& component, const Website& site,
                                               const EditorState& state)
{
    if (component.kind != ComponentKind::Table)
        return component;
    Component cell = component.tableCell(state.tableRow(), state.tableColumn());
    cell.usesSiteFontSize = false;
    // Callers get the cell without its table, so the size the site resolves for the table is
    // stored in the cell itself.
    cell.fontSize = site.textSize(component);
    return cell;
}

void SelectionFormatting::load(EditorState& state, const Website& site, const Component& component,
                               TextRange range)
{
    const Component content = selectedContent(component, site, state);
    if (range.length < 1) {
        state.setSelectionHasMixedStyle(false);
        return;
    }
    QList<SelectedWordsValues> touching;
    for (const TextRun& segment : runsUnder(content, range))
        touching.append(selectedWordsValuesOf(segment.style, content, site));
    if (touching.isEmpty())
        return;
    const SelectedWordsValues& first = touching.first();
    state.setSelectionSize(first.size);
    state.setSelectionColor(first.color);
    state.setSelectionLink(first.link);
    state.setSelectionLinkPage(first.linkPage);
    state.setSelectionNewTab(first.newTab);
    state.setSelectionUnderline(first.underline);
    // The first run is compared with itself too, which matters only for a size that is not a
    // number: that counts as mixed even when a single run is selected.
    state.setSelectionHasMixedStyle(
        std::any_of(touching.cbegin(), touching.cend(),
                    [&first](const auto& run) { return differsFromShownWords(run, first); }));
}

void SelectionFormatting::formatSelection(EditorView& view, const StyleChange& change)
{
    const std::optional<qsizetype> p = view.pageIndex();
    const std::optional<qsizetype> s = view.sectionIndex();
    const std::optional<qsizetype> c = view.componentIndex();
    if (!p || !s || !c || !view.validTextSelection())
        return;
    view.endEditing();
    // Copied only after editing has ended, so that text stored by ending it is in the copy; the
    // write below replaces the whole website and would otherwise undo it.
    Website site = view.site();
    Component& component = site.pages[*p].sections[*s].components[*c];
    const EditorState& state = view.state();
    if (component.kind == ComponentKind::Table) {
        Component cell = selectedContent(component, site, state);
        cell.formatText(state.selectedTextRange(), change);
        // This is a copy of the table, so the formatted cell reaches the component only through
        // setTable() below.
        SiteTable table = component.table();
        table.setRichCell(state.tableRow(), state.tableColumn(), cell);
        component.setTable(table);
    } else {
        component.formatText(state.selectedTextRange(), change);
    }
    view.write(std::move(site));
}

void SelectionFormatting::applySelectionSize(EditorView& view)
{
    const double shown = view.state().selectionSize();
    // The finite check has to come first, because clamping passes a NaN through unchanged. A shown
    // 200 becomes 96, 5 becomes 12, and NaN or infinity becomes 18.
    const double size = std::clamp(std::isfinite(shown) ? shown : 18.0, 12.0, 96.0);
    formatSelection(view, [size](TextStyle& style) { style.fontSize = size; });
}

void SelectionFormatting::toggleSelection(EditorView& view, Flag flag, bool defaultValue)
{
    const Component* component = view.selectedComponent();
    if (!component)
        return;
    const Component content = selectedContent(*component, view.site(), view.state());
    const bool underline = flag == &TextStyle::underline;
    const auto isOn = [flag, underline, defaultValue](const TextRun& run) {
        const TextStyle& style = run.style;
        if (const std::optional<bool>& value = style.*flag)
            return *value;
        const bool linked = style.targetPageID.has_value() || !style.link.value_or(QString()).isEmpty();
        return underline && linked ? true : defaultValue;
    };
    const TextRuns touching = runsUnder(content, view.state().selectedTextRange());
    // With bold off by default, a bold run beside one without a value is not all on, so both
    // become bold; the next toggle finds all on and stores false. The stored value is explicit
    // either way and no longer follows the default.
    const bool value = !std::all_of(touching.cbegin(), touching.cend(), isOn);
    formatSelection(view, [flag, value](TextStyle& style) { style.*flag = value; });
}

void SelectionFormatting::clearSelectionStyling(EditorView& view)
{
    formatSelection(view, [](TextStyle& style) {
        // Starting from a fresh style and copying back the link values means that a field added to
        // TextStyle later is cleared without a change here.
        TextStyle kept;
        kept.link = style.link;
        kept.targetPageID = style.targetPageID;
        kept.opensInNewTab = style.opensInNewTab;
        style = kept;
    });
}

bool SelectionFormatting::boldByDefault(const EditorView& view)
{
    const Component* component = view.selectedComponent();
    if (!component)
        return false;
    if (component->kind == ComponentKind::Table)
        return component->table().isHeader(view.state().tableRow(), view.state().tableColumn());
    return component->kind == ComponentKind::Heading;
}

bool SelectionFormatting::validSelectionLink(const EditorState& state, const PageFileNames& fileNames)
{
    // The renderer decides, so the words get a link exactly when the page will have one.
    Component probe(ComponentKind::Button);
    probe.link = state.selectionLink();
    probe.targetPageID = state.selectionLinkPage();
    return HTMLRenderer::destination(probe, fileNames).has_value();
}

} // namespace tovalen
