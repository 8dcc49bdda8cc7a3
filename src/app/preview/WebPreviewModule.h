#pragma once

#include <QString>

namespace tovalen {

class WebPreviewEngineFactory;

// Loads the preview's web-engine module from a file. The module stays loaded until
// the process ends, since the web engine cannot be unloaded safely.
class WebPreviewModule
{
public:
    // The installed module beside the application, else the one in the build tree.
    static QString defaultPath();

    explicit WebPreviewModule(QString path = defaultPath());

    // Loads on the first call; null when the module cannot be loaded.
    WebPreviewEngineFactory* factory();
    // Which file could not be loaded and why, for the user.
    QString failure() const { return m_failure; }

private:
    QString m_path;
    WebPreviewEngineFactory* m_factory = nullptr;
    QString m_failure;
    bool m_tried = false;
};

} // namespace tovalen
