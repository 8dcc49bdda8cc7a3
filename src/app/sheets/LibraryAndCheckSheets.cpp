#include "sheets/LibraryAndCheckSheets.h"

#include "editor/EditorView.h"
#include "editor/SharedSiteCheck.h"
#include "sheets/AssetBrowser.h"
#include "sheets/EditorSheetHost.h"
#include "sheets/SiteCheckSheet.h"

#include <memory>
#include <optional>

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

// The check runs on a worker from the moment the sheet is asked for (unless the
// findings of the current website are known already, e.g. for the issue borders), and
// the sheet opens with its findings when it ends; the window answers meanwhile. A
// change of the website meanwhile checks again, so the sheet lists the current website.
void addSiteCheckSheet(EditorView& view, EditorSheetHost& sheets, SharedSiteCheck& check)
{
    // What the sheet opens with: the first findings known since it was asked for.
    auto opening = std::make_shared<std::optional<QList<SiteIssue>>>();
    sheets.addSheet([&view, opening] { return view.state().showSiteCheck() && opening->has_value(); },
                    [&view, &check, opening](QWidget* window) {
                        return new SiteCheckSheet(view, check, **opening, window);
                    });
    QObject::connect(&view.state(), &EditorState::changed, &check,
                     [&view, &sheets, &check, opening](EditorState::Field field) {
                         if (field != EditorState::Field::ShowSiteCheck)
                             return;
                         *opening = view.state().showSiteCheck() ? check.findings() : std::nullopt;
                         sheets.update();
                     });
    QObject::connect(&check, &SharedSiteCheck::finished, &sheets, [&view, &sheets, &check, opening] {
        if (!view.state().showSiteCheck() || opening->has_value())
            return;
        *opening = check.findings();
        sheets.update();
    });
}

} // namespace

void addLibraryAndCheckSheets(EditorView& view, EditorSheetHost& sheets, SharedSiteCheck& check)
{
    sheets.addSheet([&view] { return view.state().showAssets(); },
                    [&view](QWidget* window) { return makeAssetBrowser(view, window); });
    view.setFeatureAvailable(EditorFeature::Assets, true);
    addSiteCheckSheet(view, sheets, check);
    view.setFeatureAvailable(EditorFeature::SiteCheck, true);
}

} // namespace tovalen
