/*
 * Works out what the inspector shows for selected text. load narrows a table to its selected cell,
 * gathers the styled runs that overlap the selection, and resolves each run's style against the
 * defaults of the component and the site. The first such run supplies the values written to the
 * editor state, and comparing the runs with it gives the mixed flag.
 */
#include "canvas/SelectionFormatting.h"

#include "editor/EditorState.h"
#include "model/Website.h"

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

bool differsFromShownWords(const SelectedWordsValues& run, const SelectedWordsValues& shown)
{
    // A size that is not a number never equals anything.
    const bool sameSize = !std::isnan(run.size) && run.size == shown.size;
    // Upper-casing makes #ff0000 and #FF0000 count as the same colour. Underline is not compared,
    // so runs that differ only there are not mixed.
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
    // The cell carries the table's size as its own, because load resolves sizes from the returned
    // component and not from the table.
    cell.usesSiteFontSize = false;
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
    const qint64 end = range.location + range.length;
    QList<SelectedWordsValues> touching;
    for (const TextRun& segment : content.styledRuns()) {
        // The ranges are half-open: for a selection from 3 to 7, a run from 5 to 9 shares 2
        // characters, while one from 7 to 10 shares 0 and is left out.
        if (std::min(end, segment.location + segment.length) - std::max(range.location, segment.location) > 0)
            touching.append(selectedWordsValuesOf(segment.style, content, site));
    }
    if (touching.isEmpty())
        return;
    const SelectedWordsValues& first = touching.first();
    state.setSelectionSize(first.size);
    state.setSelectionColor(first.color);
    state.setSelectionLink(first.link);
    state.setSelectionLinkPage(first.linkPage);
    state.setSelectionNewTab(first.newTab);
    state.setSelectionUnderline(first.underline);
    // The first run is compared with itself too, and differs only when its size is not a number.
    state.setSelectionHasMixedStyle(
        std::any_of(touching.cbegin(), touching.cend(),
                    [&first](const auto& run) { return differsFromShownWords(run, first); }));
}

} // namespace tovalen
