#include "sheets/LibraryAndCheckSheets.h"

#include "editor/EditorView.h"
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

} // namespace

void addLibraryAndCheckSheets(EditorView& view, EditorSheetHost& sheets)
{
    sheets.addSheet([&view] { return view.state().showAssets(); },
                    [&view](QWidget* window) { return makeAssetBrowser(view, window); });
    view.setFeatureAvailable(EditorFeature::Assets, true);
    sheets.addSheet([&view] { return view.state().showSiteCheck(); },
                    [&view](QWidget* window) { return new SiteCheckSheet(view, window); });
    view.setFeatureAvailable(EditorFeature::SiteCheck, true);
}

} // namespace tovalen
