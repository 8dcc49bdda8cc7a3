#pragma once

#include "model/MediaAsset.h"

#include <QString>
#include <functional>

namespace tovalen {

// What the asset sheet's buttons ask the editor to do; the sheet never writes the
// website itself.
struct AssetBrowserActions
{
    // Puts the image on the page: replacing the selected image, or as a new one.
    std::function<void(const MediaAsset& asset, bool replacing)> use;
    std::function<void(const MediaAsset& asset)> setFavicon;
    std::function<void(const MediaAsset& asset)> setBackground;
    std::function<void()> importNew;
    std::function<void(const QString& assetID)> remove;
    std::function<void()> close;
};

} // namespace tovalen
