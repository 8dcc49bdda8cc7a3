#include "sheets/LibraryAndCheckSheets.h"

#include "editor/EditorView.h"
#include "editor/SiteCheckRun.h"
#include "sheets/AssetBrowser.h"
#include "sheets/EditorSheetHost.h"
#include "sheets/SiteCheckSheet.h"

namespace tovalen {

namespace {

AssetBrowserActions assetBrowserActionsOf(EditorView& view)
{
    AssetBrowserActions actions;
    actions.use = [&view](const MediaAsset& asset, bool replacing) { view.useAsset(asset, replacing); };
    actions.setFavicon = [&view](const MediaAsset& asset) { view.setFaviconAsset(asset); };
    actions.setBackground = [&view](const MediaAsset& asset) { view.setSectionBackgroundAsset(asset); };
    actions.importNew = [&view] { view.importLibraryImages(); };
    actions.remove = [&view](const QString& id) { view.removeLibraryAsset(id); };
    actions.close = [&view] { view.closeAssets(); };
    return actions;
}

QDialog* makeAssetBrowser(EditorView& view, QWidget* window)
{
    auto* browser = new AssetBrowser(view.site(), view.selectedImage() != nullptr,
                                     view.sectionIndex().has_value(), assetBrowserActionsOf(view), window);
    const auto update = [&view, browser] {
        browser->setContent(view.site(), view.selectedImage() != nullptr, view.sectionIndex().has_value());
    };
    QObject::connect(&view, &EditorView::websiteChanged, browser, update);
    QObject::connect(&view.state(), &EditorState::changed, browser, update);
    return browser;
}

// The check runs on a worker from the moment the sheet is asked for, and the sheet
// opens with its findings when it ends; the window answers meanwhile. A change of the
// website meanwhile starts the check again, so the sheet lists the current website.
void addSiteCheckSheet(EditorView& view, EditorSheetHost& sheets)
{
    auto* run = new SiteCheckRun(&sheets);
    sheets.addSheet(
        [&view, run] { return view.state().showSiteCheck() && run->findings().has_value(); },
        [&view, run](QWidget* window) { return new SiteCheckSheet(view, *run->findings(), window); });
    QObject::connect(&view.state(), &EditorState::changed, run, [&view, run](EditorState::Field field) {
        if (field != EditorState::Field::ShowSiteCheck)
            return;
        if (view.state().showSiteCheck())
            run->start(view.site());
        else
            run->cancel();
    });
    QObject::connect(&view, &EditorView::websiteChanged, run, [&view, run] {
        if (run->isRunning())
            run->start(view.site());
    });
    QObject::connect(run, &SiteCheckRun::finished, &sheets, &EditorSheetHost::update);
}

} // namespace

void addLibraryAndCheckSheets(EditorView& view, EditorSheetHost& sheets)
{
    sheets.addSheet([&view] { return view.state().showAssets(); },
                    [&view](QWidget* window) { return makeAssetBrowser(view, window); });
    view.setFeatureAvailable(EditorFeature::Assets, true);
    addSiteCheckSheet(view, sheets);
    view.setFeatureAvailable(EditorFeature::SiteCheck, true);
}

} // namespace tovalen
