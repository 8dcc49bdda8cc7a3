/*
 * Turns each change of a section's layout into one write of the whole website. A setter hands
 * editSection() a small function; editSection() finds the section by its address, applies the
 * function to a copy of the site and gives the copy to the view. Setters for single choices mostly
 * end text editing first, while those that take a number from a slider write straight away. No
 * position is kept between calls, so sections may move or vanish in between.
 */
#include "inspector/SectionEdits.h"

#include "editor/EditorView.h"
#include "model/IndexOfID.h"

#include <optional>
#include <utility>

namespace tovalen {

namespace {

// Where the section at `address` is, found by reading: an edit then writes through the
// one page it changes, and every other page of the website stays shared.
std::optional<std::pair<qsizetype, qsizetype>> sectionPlace(const Website& site,
                                                            const SectionAddress& address)
{
    for (qsizetype page = 0; page < site.pages.size(); ++page) {
        if (site.pages[page].id != address.page)
            continue;
        // A page that matches but lacks the section does not end the search, so a later page with
        // the same identifier is still looked at.
        if (const std::optional<qsizetype> section = indexOfID(site.pages[page].sections, address.section))
            return std::pair(page, *section);
    }
    return std::nullopt;
}

} // namespace

// The pointer leads into `site` itself, so it holds only as long as that website lives and its
// pages and sections are not changed.
const Section* SectionEdits::find(const Website& site, const SectionAddress& section)
{
    const auto place = sectionPlace(site, section);
    return place ? &site.pages[place->first].sections[place->second] : nullptr;
}

// The place is looked up in the view's own site and then used on a copy of it, which is sound
// because nothing alters the site between the two. `change` gets the copied site as well as the
// section, for edits that depend on site-wide values. It runs before this returns, so callers may
// capture their arguments by reference. The template is defined here because its callers are all
// in this file.
template <typename Change> void SectionEdits::editSection(const SectionAddress& section, Change change)
{
    const auto place = sectionPlace(m_view.site(), section);
    if (!place)
        return;
    Website site = m_view.site();
    change(site, site.pages[place->first].sections[place->second]);
    m_view.write(std::move(site));
}

void SectionEdits::setColumnCount(const SectionAddress& section, qint64 count)
{
    // Editing ends before editSection() copies the site, so the copy is taken from the site as it
    // stands after that.
    m_view.endEditing();
    editSection(section, [count](Website&, Section& target) { target.setColumnCount(count); });
}

void SectionEdits::setVerticalAlignment(const SectionAddress& section, const QString& alignment)
{
    m_view.endEditing();
    editSection(section, [&alignment](Website&, Section& target) { target.verticalAlignment = alignment; });
}

void SectionEdits::setFirstColumnPercent(const SectionAddress& section, double percent)
{
    editSection(section, [percent](Website&, Section& target) { target.firstColumnPercent = percent; });
}

void SectionEdits::useEqualWidths(const SectionAddress& section)
{
    m_view.endEditing();
    // The value is cleared and not set to 50, so the section stores no width of its own.
    editSection(section, [](Website&, Section& target) { target.firstColumnPercent.reset(); });
}

void SectionEdits::setColumnGap(const SectionAddress& section, double gap)
{
    editSection(section, [gap](Website&, Section& target) { target.columnGap = gap; });
}

void SectionEdits::setRowGap(const SectionAddress& section, double gap)
{
    editSection(section, [gap](Website&, Section& target) { target.rowGap = gap; });
}

void SectionEdits::setUsesSitePadding(const SectionAddress& section, bool uses)
{
    m_view.endEditing();
    editSection(section, [uses](Website& site, Section& target) {
        // The padding must be read before the flag changes, because sectionPadding() is given the
        // section and would otherwise answer for the new setting. If the section shows 40 px while
        // following the site, 40 becomes its own padding and stays when the flag goes off.
        target.padding = site.sectionPadding(target, false);
        target.usesSitePadding = uses;
    });
}

void SectionEdits::setPadding(const SectionAddress& section, double padding)
{
    editSection(section, [padding](Website&, Section& target) { target.padding = padding; });
}

void SectionEdits::setUsesSiteBackground(const SectionAddress& section, bool uses)
{
    m_view.endEditing();
    editSection(section, [uses](Website&, Section& target) { target.usesSiteBackground = uses; });
}

void SectionEdits::setBackgroundWidth(const SectionAddress& section, const QString& width)
{
    editSection(section, [&width](Website&, Section& target) { target.backgroundWidth = width; });
}

void SectionEdits::setBackgroundSizing(const SectionAddress& section, const QString& sizing)
{
    editSection(section, [&sizing](Website&, Section& target) { target.backgroundSizing = sizing; });
}

void SectionEdits::removeBackgroundImage(const SectionAddress& section)
{
    m_view.endEditing();
    // Only the reference to the image is cleared here; the image itself is not touched.
    editSection(section, [](Website&, Section& target) { target.backgroundAssetID.reset(); });
}

void SectionEdits::setBackgroundX(const SectionAddress& section, double position)
{
    editSection(section, [position](Website&, Section& target) { target.backgroundX = position; });
}

void SectionEdits::setBackgroundY(const SectionAddress& section, double position)
{
    editSection(section, [position](Website&, Section& target) { target.backgroundY = position; });
}

void SectionEdits::setOverlayOpacity(const SectionAddress& section, double opacity)
{
    editSection(section, [opacity](Website&, Section& target) { target.overlayOpacity = opacity; });
}

} // namespace tovalen
