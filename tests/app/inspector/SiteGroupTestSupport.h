#pragma once

#include "../editor/WidgetTestSupport.h"
#include "InspectorTestSupport.h"
#include "editor/InspectorColumn.h"
#include "inspector/InspectorPanel.h"

#include <QApplication>
#include <memory>

namespace tovalen::test {

// A window over a website for the site-wide groups, made anew by open() so that
// each case can start from its own site.
class SiteGroupTest : public testing::Test
{
protected:
    void TearDown() override { harness.reset(); }

    void open(Website site)
    {
        harness.reset();
        harness = std::make_unique<EditorWindowHarness>(std::move(site));
        QApplication::setActiveWindow(harness->content.get());
    }
    InspectorPanel& panel() const
    {
        return *static_cast<InspectorPanel*>(harness->content->inspector()->inspector());
    }
    const Website& site() const { return harness->site(); }

    // A site that stores neither shared content nor a design.
    static Website bareSite()
    {
        Website site;
        site.sharedContent.reset();
        site.design.reset();
        return site;
    }

    ClearedInspectorSettings settings;
    QtWarningGuard warnings;
    std::unique_ptr<EditorWindowHarness> harness = std::make_unique<EditorWindowHarness>(Website());
};

} // namespace tovalen::test
