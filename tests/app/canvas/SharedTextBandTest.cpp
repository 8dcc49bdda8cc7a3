/*
 * Checks that the shared header and footer bands on the canvas keep up with changes to the website
 * and the device. Each entry of a table describes one change; the parameterised test records the
 * band before and after it as visibility, height and pixels. The result must differ from before
 * and equal what a new canvas over the same website and device shows, so no expected pictures need
 * to be stored.
 */
#include "CanvasTestSupport.h"
#include "canvas/SharedTextBandItem.h"

#include <functional>
#include <gtest/gtest.h>

namespace tovalen {
namespace {

using namespace test;

// The shared header or footer as drawn on the canvas.
struct ShownSharedText
{
    bool visible = false;
    double height = 0;
    QImage picture;

    // Compares the pixels too, since QImage's equality looks at the contents. A change of colour
    // alone, with the same height, therefore counts as a difference.
    bool operator==(const ShownSharedText&) const = default;
};

// GoogleTest finds this by argument-dependent lookup and uses it in failure messages, where the
// picture's size is more use than raw bytes.
void PrintTo(const ShownSharedText& shown, std::ostream* out)
{
    *out << "visible " << shown.visible << " height " << shown.height << " picture " << shown.picture.width()
         << 'x' << shown.picture.height();
}

ShownSharedText shownSharedText(const CanvasHarness& harness, const SharedTextBandItem& band)
{
    ShownSharedText shown{band.isVisible(), band.height(), {}};
    // A hidden band keeps a null picture, so two hidden bands are equal when their heights are.
    if (shown.visible) {
        const QImage shot = harness.shot();
        // The item's rectangle is mapped from the scene to the view, but the shot is in device
        // pixels, so corner and size are both scaled. At a ratio of 2, an area of 300 × 40 at (10,
        // 20) is cut out as 600 × 80 at (20, 40).
        const QRect area = harness.canvas->mapFromScene(band.sceneBoundingRect()).boundingRect();
        shown.picture =
            shot.copy(QRect(area.topLeft() * shot.devicePixelRatio(), area.size() * shot.devicePixelRatio()));
    }
    return shown;
}

// A change of the website or of the device that a shared band must show.
struct SharedTextChange
{
    const char* name;
    bool footer = false;
    std::function<void(Website&, EditorState&)> apply;
    bool visibleAfter = true;
};

void PrintTo(const SharedTextChange& change, std::ostream* out)
{
    *out << change.name;
}

// Edits a local copy of the styles and writes it back; without setStyles the change would be lost.
void editDesign(Website& site, const std::function<void(SiteDesign&)>& edit)
{
    SiteDesign design = site.styles();
    edit(design);
    site.setStyles(design);
}

// The names become part of the test names, so each must be unique and made of letters and digits
// only.
const SharedTextChange sharedTextChanges[] = {
    {"HeaderTextChanged", false,
     [](Website& site, EditorState&) {
         editShared(site,
                    [](SharedSiteContent& shared) { shared.headerText = "Other words, a few more of them"; });
     }},
    {"HeaderColoursChanged", false,
     [](Website& site, EditorState&) {
         editShared(site, [](SharedSiteContent& shared) {
             // Starts from the current appearance, so only the values assigned below differ from
             // it.
             SharedTextStyle style = shared.headerAppearance();
             style.color = "#000000";
             style.background = "#22AA22";
             shared.headerStyle = style;
         });
     }},
    {"HeaderCentred", false,
     [](Website& site, EditorState&) {
         editShared(site, [](SharedSiteContent& shared) {
             SharedTextStyle style = shared.headerAppearance();
             style.alignment = "center";
             shared.headerStyle = style;
         });
     }},
    {"BodySizeLarger", false,
     [](Website& site, EditorState&) { editDesign(site, [](SiteDesign& design) { design.bodySize = 40; }); }},
    {"SerifFace", false,
     [](Website& site, EditorState&) {
         editDesign(site, [](SiteDesign& design) { design.fontFamily = "serif"; });
     }},
    {"HeaderSwitchedOff", false,
     [](Website& site, EditorState&) {
         editShared(site, [](SharedSiteContent& shared) { shared.headerEnabled = false; });
     },
     false},
    {"HeaderOnPhone", false, [](Website&, EditorState& state) { state.setDevice(EditorDevice::Phone); }},
    {"FooterTextChanged", true,
     [](Website& site, EditorState&) {
         editShared(site, [](SharedSiteContent& shared) { shared.footerText = "Closed on Sundays"; });
     }},
};

class SharedTextBandFollows : public ::testing::TestWithParam<SharedTextChange>
{
protected:
    // Declared first, so it is constructed before the site and destroyed after it.
    QtWarningGuard guard;
    ColouredCanvasSite coloured;
};

// The band after the change looks as on a canvas made afresh over the changed website.
TEST_P(SharedTextBandFollows, TheChangeOfItsText)
{
    const SharedTextChange& change = GetParam();
    CanvasHarness harness(coloured.site);
    // Picks header or footer on whichever canvas is passed in, so the edited and the fresh canvas
    // are asked for the same band. The explicit return type keeps it a reference to the item on
    // the canvas.
    const auto band = [&change](const CanvasHarness& canvas) -> const SharedTextBandItem& {
        return change.footer ? *canvas.page().footer() : *canvas.page().header();
    };
    const ShownSharedText before = shownSharedText(harness, band(harness));
    ASSERT_TRUE(before.visible);
    Website site = harness.site();
    change.apply(site, harness.state());
    // Skipped when the change went to the state only, as with the phone case, where the site is
    // still equal to the one shown.
    if (!(site == harness.site()))
        harness.view->write(site);
    const ShownSharedText after = shownSharedText(harness, band(harness));
    // Without this, a change that had no visible effect would pass the comparison with the fresh
    // canvas.
    EXPECT_NE(after, before);
    EXPECT_EQ(after.visible, change.visibleAfter);

    CanvasHarness fresh(harness.site());
    // The device belongs to the editor state, not to the website, so the new canvas has to be
    // given it before its band is compared.
    fresh.state().setDevice(harness.state().device());
    EXPECT_EQ(after, shownSharedText(fresh, band(fresh)));
}

INSTANTIATE_TEST_SUITE_P(Changes, SharedTextBandFollows, ::testing::ValuesIn(sharedTextChanges),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace tovalen
