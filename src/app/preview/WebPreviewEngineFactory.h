#pragma once

#include "preview/WebPreviewEngine.h"

#include <QString>
#include <QUrl>
#include <QtPlugin>
#include <functional>
#include <memory>

namespace tovalen {

// What the web-engine half needs from the preview: where its one page lives and
// whom to tell about clicks and finished loads.
struct WebPreviewEngineSetup
{
    QString scheme;
    QUrl pageAddress;
    std::function<void(const QUrl&)> linkClicked;
    std::function<void(bool ok)> loaded;
};

// The root object of the web-engine module.
class WebPreviewEngineFactory
{
public:
    virtual ~WebPreviewEngineFactory() = default;
    // Makes none of the engine's parts yet (see WebPreviewEngine::makeNextPart).
    virtual std::unique_ptr<WebPreviewEngine> create(WebPreviewEngineSetup setup, QWidget* parent) = 0;
};

} // namespace tovalen

#define TOVALEN_WEB_PREVIEW_ENGINE_FACTORY_IID "com.tovalen.WebPreviewEngineFactory/2"
Q_DECLARE_INTERFACE(tovalen::WebPreviewEngineFactory, TOVALEN_WEB_PREVIEW_ENGINE_FACTORY_IID)
