/*
 * Turns a change made in the inspector into one write of a changed website copy. A setter wraps
 * its change in a lambda and passes it to edit, which looks the address up in the view's current
 * site, copies that site, changes the one component in the copy and hands the copy to the view.
 * Deleting goes its own way, since it changes a component list rather than a component, and crop
 * adjusting touches only the editor state. Setters that call endEditing do so before the edit.
 */
#include "inspector/ComponentEdits.h"

#include "editor/EditorView.h"
#include "model/IndexOfID.h"

#include <algorithm>

namespace tovalen {

namespace {

// Both bounds are allowed values themselves; only the minimum text size is held to them.
constexpr double smallestMinimumTextSize = 12;
constexpr double largestMinimumTextSize = 96;

// Positions, not identifiers: they hold for the site they were looked up in and for a copy of it
// whose lists have not changed yet, so they must not be kept beyond one edit.
struct ComponentPlace
{
    qsizetype page = 0;
    qsizetype section = 0;
    qsizetype component = 0;
};

// Where the component at `address` is, found by reading: an edit then writes through
// the one page it changes, and every other page of the website stays shared.
std::optional<ComponentPlace> componentPlace(const Website& site, const ComponentAddress& address)
{
    // A page or section that matches but lacks the component does not end the search. If an
    // identifier occurs twice, the first place where page, section and component all match is the
    // result.
    for (qsizetype page = 0; page < site.pages.size(); ++page) {
        const QList<Section>& sections = site.pages[page].sections;
        if (site.pages[page].id != address.page)
            continue;
        for (qsizetype section = 0; section < sections.size(); ++section) {
            if (sections[section].id != address.section)
                continue;
            if (const std::optional<qsizetype> component =
                    indexOfID(sections[section].components, address.component))
                return ComponentPlace{page, section, *component};
        }
    }
    return std::nullopt;
}

QString componentKeyText(const QUuid& id)
{
    // QUuid writes its hex digits in lower case, so they are raised here. An identifier starting
    // 67c8770b gives a content key starting "content-67C8770B". Field focus and undo compare these
    // strings, so every key has to be built through this one function.
    return id.toString(QUuid::WithoutBraces).toUpper();
}

} // namespace

const Component* ComponentEdits::find(const Website& site, const ComponentAddress& address)
{
    const std::optional<ComponentPlace> place = componentPlace(site, address);
    // The pointer goes into the lists of the given site. It is good only while that site lives and
    // its lists stay unchanged, so callers should use it at once and not store it.
    return place ? &site.pages[place->page].sections[place->section].components[place->component] : nullptr;
}

QString ComponentEdits::contentKey(const QUuid& component)
{
    return QStringLiteral("content-") + componentKeyText(component);
}

QString ComponentEdits::linkKey(const QUuid& component)
{
    return QStringLiteral("link-") + componentKeyText(component);
}

QString ComponentEdits::captionKey(const QUuid& component)
{
    return QStringLiteral("caption-") + componentKeyText(component);
}

bool ComponentEdits::edit(const ComponentAddress& address, const Change& change,
                          const std::optional<QString>& key)
{
    // The lookup runs on the view's site before anything is copied, so a missing component costs
    // no copy and causes no write.
    const std::optional<ComponentPlace> place = componentPlace(m_view.site(), address);
    if (!place)
        return false;
    // The copy shares its lists with the current site at first. The non-const indexing in the next
    // step detaches the lists on the way to the component, which is why the search is done
    // beforehand on the const site.
    Website site = m_view.site();
    Component& target = site.pages[place->page].sections[place->section].components[place->component];
    // The change gets the site as it was before the edit for reading and the component in the copy
    // for writing. It runs before edit returns, so the setters' lambdas may capture their
    // arguments by reference. The target refers into the copy and must not be used after the move
    // below.
    change(m_view.site(), target);
    // A key marks the write as part of the typing in one field, while a write without one goes
    // through the plain path.
    if (key)
        m_view.writeWithKey(*key, std::move(site));
    else
        m_view.write(std::move(site));
    // True says that the component was found and the copy handed over, not that a value differs:
    // setting the same value again is written too.
    return true;
}

void ComponentEdits::deleteComponent(const ComponentAddress& address)
{
    // The first section at the address is the one the component leaves, if it holds it.
    const Website& current = m_view.site();
    // Unlike the search for edits, this one stops at the first section that matches, even when the
    // component is not in it. Only a page without the section lets the loop go on to a later page.
    for (qsizetype page = 0; page < current.pages.size(); ++page) {
        if (current.pages[page].id != address.page)
            continue;
        const std::optional<qsizetype> section = indexOfID(current.pages[page].sections, address.section);
        if (!section)
            continue;
        const QList<Component>& components = current.pages[page].sections[*section].components;
        if (!indexOfID(components, address.component))
            return;
        Website site = current;
        // Removes every component of this section with the identifier, so a duplicate in the same
        // section goes as well.
        site.pages[page].sections[*section].components.removeIf(
            [&address](const Component& component) { return component.id == address.component; });
        m_view.write(std::move(site));
        // The selection is cleared only after a component was really removed. The loop must end
        // here, because its positions belong to the site before the write.
        m_view.state().setComponentID(std::nullopt);
        return;
    }
}

void ComponentEdits::setContent(const ComponentAddress& address, const QString& content)
{
    edit(
        address, [&content](const Website&, Component& component) { component.content = content; },
        contentKey(address.component));
}

void ComponentEdits::setFontFamily(const ComponentAddress& address, const QString& family)
{
    edit(address, [&family](const Website&, Component& component) {
        // "inherit" is a choice in the control, not a family name, and is stored as no family at
        // all. Any other text is stored unchecked.
        if (family == QLatin1String("inherit"))
            component.fontFamily.reset();
        else
            component.fontFamily = family;
    });
}

void ComponentEdits::setUsesSiteFontSize(const ComponentAddress& address, bool uses)
{
    m_view.endEditing();
    edit(address, [uses](const Website& site, Component& component) {
        // The size has to be read before the flag changes, because textSize is given the component
        // itself. With the two lines swapped it would answer for the new setting, not for the size
        // shown until now.
        component.fontSize = site.textSize(component);
        component.usesSiteFontSize = uses;
    });
}

void ComponentEdits::setFontSize(const ComponentAddress& address, double size)
{
    // Stored as given, without the clamping that the minimum size gets, so any range has to come
    // from the control.
    edit(address, [size](const Website&, Component& component) { component.fontSize = size; });
}

void ComponentEdits::setResponsiveText(const ComponentAddress& address, bool responsive)
{
    edit(address,
         [responsive](const Website&, Component& component) { component.responsiveText = responsive; });
}

void ComponentEdits::setMinimumTextSize(const ComponentAddress& address, double size)
{
    edit(address, [size](const Website&, Component& component) {
        // For example 5 is stored as 12, 40 stays 40 and 200 becomes 96.
        component.minimumTextSize = std::clamp(size, smallestMinimumTextSize, largestMinimumTextSize);
    });
}

void ComponentEdits::setAlignment(const ComponentAddress& address, const QString& alignment)
{
    edit(address, [&alignment](const Website&, Component& component) { component.alignment = alignment; });
}

void ComponentEdits::setHeadingLevel(const ComponentAddress& address, qint64 level)
{
    m_view.endEditing();
    edit(address, [level](const Website&, Component& component) { component.setHeadingLevel(level); });
}

void ComponentEdits::setSpacingHeight(const ComponentAddress& address, double height)
{
    edit(address, [height](const Website&, Component& component) { component.spacingHeight = height; });
}

void ComponentEdits::setLineThickness(const ComponentAddress& address, double thickness)
{
    edit(address, [thickness](const Website&, Component& component) { component.lineThickness = thickness; });
}

void ComponentEdits::setButtonHorizontalPadding(const ComponentAddress& address, double padding)
{
    // The appearance is read, changed in one value and set as a whole, so the other values keep
    // what buttonAppearance returned. The vertical padding and corner radius setters work the same
    // way.
    edit(address, [padding](const Website&, Component& component) {
        ButtonAppearance appearance = component.buttonAppearance();
        appearance.horizontalPadding = padding;
        component.setButtonAppearance(appearance);
    });
}

void ComponentEdits::setButtonVerticalPadding(const ComponentAddress& address, double padding)
{
    edit(address, [padding](const Website&, Component& component) {
        ButtonAppearance appearance = component.buttonAppearance();
        appearance.verticalPadding = padding;
        component.setButtonAppearance(appearance);
    });
}

void ComponentEdits::setButtonCornerRadius(const ComponentAddress& address, double radius)
{
    edit(address, [radius](const Website&, Component& component) {
        ButtonAppearance appearance = component.buttonAppearance();
        appearance.cornerRadius = radius;
        component.setButtonAppearance(appearance);
    });
}

void ComponentEdits::setTargetPage(const ComponentAddress& address, const std::optional<QUuid>& page)
{
    // No page clears the target, but leaves the typed link alone.
    edit(address, [&page](const Website&, Component& component) { component.targetPageID = page; });
}

void ComponentEdits::setLink(const ComponentAddress& address, const QString& link)
{
    edit(
        address, [&link](const Website&, Component& component) { component.link = link; },
        linkKey(address.component));
}

void ComponentEdits::setOpensInNewTab(const ComponentAddress& address, bool newTab)
{
    edit(address, [newTab](const Website&, Component& component) { component.opensInNewTab = newTab; });
}

void ComponentEdits::removeImageLink(const ComponentAddress& address)
{
    m_view.endEditing();
    // Both are reset in the same change, so no site is ever written in which only one of them is
    // gone. The link becomes absent here, whereas emptying its field stores an empty string.
    edit(address, [](const Website&, Component& component) {
        component.targetPageID.reset();
        component.link.reset();
    });
}

void ComponentEdits::setDecorativeImage(const ComponentAddress& address, bool decorative)
{
    m_view.endEditing();
    edit(address,
         [decorative](const Website&, Component& component) { component.decorativeImage = decorative; });
}

void ComponentEdits::setCaption(const ComponentAddress& address, const QString& caption)
{
    edit(
        address, [&caption](const Website&, Component& component) { component.caption = caption; },
        captionKey(address.component));
}

void ComponentEdits::setCaptionSize(const ComponentAddress& address, double size)
{
    edit(address, [size](const Website&, Component& component) { component.captionSize = size; });
}

void ComponentEdits::setImageFrame(const ComponentAddress& address, const QString& frame)
{
    edit(address, [&frame](const Website&, Component& component) { component.imageFrame = frame; });
}

void ComponentEdits::resetCrop(const ComponentAddress& address)
{
    m_view.endEditing();
    edit(address, [](const Website&, Component& component) {
        // The positions become absent rather than being set to numbers for the center.
        component.cropX.reset();
        component.cropY.reset();
    });
}

void ComponentEdits::setImageWidthPercent(const ComponentAddress& address, double percent)
{
    edit(address, [percent](const Website&, Component& component) { component.imageWidthPercent = percent; });
}

void ComponentEdits::toggleCropAdjusting(const ComponentAddress& address)
{
    m_view.endEditing();
    EditorState& state = m_view.state();
    // The state holds a single identifier. Turning adjusting on for one image therefore ends it
    // for another, and with none set the comparison fails and this image is taken.
    if (state.adjustingCropID() == address.component)
        state.setAdjustingCropID(std::nullopt);
    else
        state.setAdjustingCropID(address.component);
}

} // namespace tovalen
