#pragma once

#include "EditorTestSupport.h"

#include <QComboBox>
#include <QSlider>

#include <functional>
#include <initializer_list>

namespace tovalen::test {

// Starts and ends with no inspector flags stored. Make it a fixture's first member,
// so the flags are cleared before the fixture's windows read them.
struct ClearedInspectorSettings
{
    ClearedInspectorSettings() { clearInspectorSettings(); }
    ~ClearedInspectorSettings() { clearInspectorSettings(); }
};

// One page whose one section holds one component of each kind the colour targets
// tell apart; the table has the default three columns and two rows.
struct ColorTargetSite
{
    Website site;
    QUuid page, section;
    QUuid heading, captionedImage, plainImage, button, divider, table;

    ColorTargetSite()
    {
        Page onlyPage(QStringLiteral("Home"));
        Section band;
        band.background = QStringLiteral("#111111");
        Component headingComponent(ComponentKind::Heading);
        Component captioned(ComponentKind::Image);
        captioned.caption = QStringLiteral("A caption");
        Component plain(ComponentKind::Image);
        plain.caption = QStringLiteral("   ");
        Component buttonComponent(ComponentKind::Button);
        Component dividerComponent(ComponentKind::Divider);
        Component tableComponent(ComponentKind::Table);
        SiteTable cells;
        cells.cells = {{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")},
                       {QStringLiteral("d"), QStringLiteral("e"), QStringLiteral("f")}};
        tableComponent.setTable(cells);
        band.components = {headingComponent, captioned,        plain,
                           buttonComponent,  dividerComponent, tableComponent};
        onlyPage.sections = {band};
        site.pages = {onlyPage};
        site.design.reset();
        site.sharedContent.reset();
        page = onlyPage.id;
        section = band.id;
        heading = headingComponent.id;
        captionedImage = captioned.id;
        plainImage = plain.id;
        button = buttonComponent.id;
        divider = dividerComponent.id;
        table = tableComponent.id;
    }
};

inline const Section& onlySection(const Website& site)
{
    return site.pages.at(0).sections.at(0);
}

inline const Component& componentWithID(const Website& site, const QUuid& id)
{
    for (const Component& component : onlySection(site).components) {
        if (component.id == id)
            return component;
    }
    throw std::runtime_error("no such component");
}

// Changes the component `id` of the only section through the document, as another
// window or an undo would, and forgets the calls that made.
inline void changeComponent(EditorHarness& harness, const QUuid& id,
                            const std::function<void(Component&)>& edit)
{
    Website site = harness.site();
    for (Component& each : site.pages[0].sections[0].components) {
        if (each.id == id)
            edit(each);
    }
    harness.document.edit(std::move(site));
    harness.takeCalls();
}

// What the user's choice of an item does.
inline void choosePickerItem(QComboBox* picker, int index)
{
    picker->setCurrentIndex(index);
    Q_EMIT picker->activated(index);
}

// One press-move-release of the slider's handle, as the mouse does it.
inline void dragSlider(QSlider* slider, std::initializer_list<int> positions)
{
    slider->setSliderDown(true);
    for (int position : positions)
        slider->setSliderPosition(position);
    slider->setSliderDown(false);
}

} // namespace tovalen::test
