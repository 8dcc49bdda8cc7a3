#pragma once

#include "preview/WebPreviewEngineFactory.h"

#include <QObject>

namespace tovalen {

// The web-engine module's root object, made once when the module is first loaded.
class WebEnginePreviewPlugin : public QObject, public WebPreviewEngineFactory
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID TOVALEN_WEB_PREVIEW_ENGINE_FACTORY_IID)
    Q_INTERFACES(tovalen::WebPreviewEngineFactory)
public:
    WebEnginePreviewPlugin();

    std::unique_ptr<WebPreviewEngine> create(WebPreviewEngineSetup setup, QWidget* parent) override;
};

} // namespace tovalen
