/*
 * Turns what the inspector's controls ask for into writes on the editor view. Group flags are
 * changed in place, while a page or palette change is made on a copy of the website that is then
 * handed back whole. The page setters share one path: find the page by its identifier, copy the
 * site, apply the caller's lambda to that page, and write with or without an undo key.
 */
#include "inspector/InspectorEdits.h"

#include "editor/EditorView.h"
#include "model/IndexOfID.h"

namespace tovalen {

namespace {

// The prefix keeps the fields of one page apart and the identifier keeps the pages apart, so
// typing in two fields never shares a key. "address-" gives "address-" followed by the hyphenated
// identifier in upper case.
QString pageKey(const char* prefix, const QUuid& page)
{
    return QLatin1String(prefix) + page.toString(QUuid::WithoutBraces).toUpper();
}

// Null and empty strings both become none. A single space is not empty and is kept as text.
std::optional<QString> noneWhenEmpty(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

} // namespace

bool InspectorEdits::isGroupExpanded(Flag group) const
{
    const InspectorGroupFlags& flags = m_view.inspectorGroups();
    return flags.value(Flag::KeepInspectorGroupsOpen) || flags.value(group);
}

void InspectorEdits::setGroupExpanded(Flag group, bool expanded)
{
    InspectorGroupFlags& flags = m_view.inspectorGroups();
    if (flags.value(Flag::KeepInspectorGroupsOpen))
        return;
    flags.setValue(group, expanded);
}

void InspectorEdits::collapseAllGroups()
{
    m_view.endEditing();
    // Written straight to the flags, because setGroupExpanded returns early while keep-open is on
    // and so could not turn that flag itself off. A group flag left out of this list would keep
    // its value.
    static const Flag order[] = {
        Flag::KeepInspectorGroupsOpen,     Flag::PageInspectorExpanded,    Flag::SiteInspectorExpanded,
        Flag::DesignInspectorExpanded,     Flag::SharedInspectorExpanded,  Flag::IconInspectorExpanded,
        Flag::NavigationInspectorExpanded, Flag::SectionInspectorExpanded, Flag::ComponentInspectorExpanded};
    for (Flag flag : order)
        m_view.inspectorGroups().setValue(flag, false);
}

QString InspectorEdits::pageTitleKey(const QUuid& page)
{
    return pageKey("page-", page);
}

QString InspectorEdits::pageAddressKey(const QUuid& page)
{
    return pageKey("address-", page);
}

QString InspectorEdits::browserTitleKey(const QUuid& page)
{
    return pageKey("browser-title-", page);
}

QString InspectorEdits::pageDescriptionKey(const QUuid& page)
{
    return pageKey("description-", page);
}

template <typename Change>
void InspectorEdits::editPage(const QUuid& page, const std::optional<QString>& key, Change change)
{
    // Found by reading: writing through the index copies this page's chunk of the page
    // list alone, and every other page stays shared with the website before the edit.
    const std::optional<qsizetype> index = indexOfID(m_view.site().pages, page);
    if (!index)
        return;
    // The index was found in this same site, with no write in between, so it fits the copy too.
    Website site = m_view.site();
    change(site.pages[*index]);
    if (key)
        m_view.writeWithKey(*key, std::move(site));
    else
        m_view.write(std::move(site));
}

void InspectorEdits::setShowInNavigation(const QUuid& page, bool show)
{
    // Ends editing before editPage reads the site, so the copy already holds whatever that leaves
    // behind.
    m_view.endEditing();
    editPage(page, std::nullopt, [show](Page& target) { target.showInNavigation = show; });
}

void InspectorEdits::setPageTitle(const QUuid& page, const QString& title)
{
    // Stored even when empty, unlike the three optional texts below. Capturing by reference is
    // enough, since editPage runs the lambda before it returns.
    editPage(page, pageTitleKey(page), [&title](Page& target) { target.title = title; });
}

void InspectorEdits::setPageAddress(const QUuid& page, const QString& address)
{
    editPage(page, pageAddressKey(page),
             [&address](Page& target) { target.exportName = noneWhenEmpty(address); });
}

void InspectorEdits::setBrowserTitle(const QUuid& page, const QString& title)
{
    editPage(page, browserTitleKey(page),
             [&title](Page& target) { target.browserTitle = noneWhenEmpty(title); });
}

void InspectorEdits::setPageDescription(const QUuid& page, const QString& description)
{
    editPage(page, pageDescriptionKey(page),
             [&description](Page& target) { target.pageDescription = noneWhenEmpty(description); });
}

void InspectorEdits::saveColor(const QString& hex)
{
    // The colour is appended as given: a repeated one gets a second entry.
    Website site = m_view.site();
    site.savedColors.append(hex);
    m_view.write(std::move(site));
}

} // namespace tovalen
