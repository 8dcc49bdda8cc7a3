/*
 * Gives the sheet host a condition and a factory for the site check; both capture the view by
 * reference, so it must outlive them.
 */
#include "editor/LibraryAndCheckSheets.h"

#include "editor/EditorSheetHost.h"
#include "editor/EditorView.h"
#include "editor/SiteCheckSheet.h"

namespace tovalen {

void addLibraryAndCheckSheets(EditorView& view, EditorSheetHost& sheets)
{
    sheets.addSheet([&view] { return view.state().showSiteCheck(); },
                    [&view](QWidget* window) { return new SiteCheckSheet(view, window); });
    view.setFeatureAvailable(EditorFeature::SiteCheck, true);
}

} // namespace tovalen
