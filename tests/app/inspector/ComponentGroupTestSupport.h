/*
 * Gives the component group tests a complete editor window over a sample site, with helpers to
 * select, find and change components. SetUp makes the window active and opens the group; after
 * that, select() steers the inspector through the window's state, and the helpers read whatever
 * the panel shows as a result. Site, harness and settings are built anew for each test.
 */
#pragma once

#include "InspectorTestSupport.h"
#include "WidgetTestSupport.h"
#include "inspector/ComponentGroup.h"
#include "inspector/ComponentKindBlock.h"
#include "inspector/InspectorPanel.h"
#include "window/InspectorColumn.h"

#include <QApplication>

#include <functional>

namespace tovalen::test {

// An editor window over the colour-target site with the component group open.
class ComponentGroupFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        // Focus changes and key events in the tests need an active window.
        QApplication::setActiveWindow(harness.content.get());
        harness.view->inspectorGroups().setValue(InspectorGroupFlags::Flag::ComponentInspectorExpanded, true);
    }

    InspectorPanel& panel() const
    {
        return *static_cast<InspectorPanel*>(harness.content->inspector()->inspector());
    }
    ComponentGroup& group() const { return *panel().componentGroup(); }
    void select(const QUuid& component)
    {
        harness.state().setPageID(sample.page);
        harness.state().setSectionID(sample.section);
        harness.state().setComponentID(component);
    }
    // The part of type T of the block shown for `component`, selecting it first.
    template <typename T> T& partOf(const QUuid& component)
    {
        select(component);
        T* part = group().shownBlock()->part<T>();
        // An ASSERT macro returns without a value, which a function returning a reference cannot
        // do; the exception fails the test instead.
        if (!part)
            throw std::runtime_error("no such part");
        return *part;
    }
    // Visibility is judged relative to the group, so it works even when the window itself was
    // never shown.
    bool shown(const QWidget* widget) const { return widget->isVisibleTo(&group()); }
    const Component& component(const QUuid& id) const { return componentWithID(harness.site(), id); }
    void change(const QUuid& id, const std::function<void(Component&)>& edit)
    {
        changeComponent(harness, id, edit);
    }

    ClearedInspectorSettings settings;
    QtWarningGuard warnings;
    // Must stay above the harness, which is initialised from sample.site; members are constructed
    // in the order of declaration.
    ColorTargetSite sample;
    EditorWindowHarness harness{sample.site};
};

} // namespace tovalen::test
