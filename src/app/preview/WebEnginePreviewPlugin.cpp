#include "preview/WebEnginePreviewPlugin.h"

#include "preview/WebEnginePreview.h"

namespace tovalen {

std::unique_ptr<WebPreviewEngine> WebEnginePreviewPlugin::create(WebPreviewEngineSetup setup, QWidget* parent)
{
    return std::make_unique<WebEnginePreview>(std::move(setup), parent);
}

} // namespace tovalen
