#pragma once

#include <QString>
#include <functional>
#include <memory>

class QObject;
class QPluginLoader;

namespace tovalen {

class WebPreviewEngineFactory;

// The preview's web-engine module, read from a file. Mapping and relocating it and the
// engine's libraries takes hundreds of milliseconds of a processor, so that happens on
// a thread of its own while the window keeps answering. The OpenGL driver that the
// engine's start loads comes on that thread too only where the platform makes OpenGL
// contexts off its main thread (Qt's X11 platform does with most drivers); elsewhere it
// loads on the main thread as the engine is made. The module's root object is then made on the main thread, like every
// object of the engine. The module stays loaded until the process ends, since the web
// engine cannot be unloaded safely; the application waits for the loading thread as it
// quits, which then begins nothing more.
class WebPreviewModule
{
public:
    // The installed module beside the application, else the one in the build tree.
    static QString defaultPath();

    explicit WebPreviewModule(QString path = defaultPath());

    // Starts loading, once; `loaded` then runs on the main thread, unless `owner`, which
    // must own this module, is gone by then. Later calls do nothing.
    void load(QObject* owner, std::function<void()> loaded);
    bool isLoaded() const { return m_loader != nullptr; }
    // Once loaded: the module's root object, made on the first call; null when the
    // module could not be loaded.
    WebPreviewEngineFactory* factory();
    // Which file could not be loaded and why, for the user.
    QString failure() const { return m_failure; }

private:
    QString m_path;
    bool m_loading = false;
    std::shared_ptr<QPluginLoader> m_loader;
    WebPreviewEngineFactory* m_factory = nullptr;
    QString m_failure;
    bool m_made = false;
};

} // namespace tovalen
