#include "preview/WebPreviewModule.h"

#include "preview/WebEngineGraphicsSharing.h"
#include "preview/WebPreviewEngineFactory.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPluginLoader>

namespace tovalen {

QString WebPreviewModule::defaultPath()
{
    const QString installed =
        QCoreApplication::applicationDirPath() + QStringLiteral("/" TOVALEN_WEB_PREVIEW_MODULE_INSTALLED);
    if (QFileInfo::exists(installed))
        return installed;
    return QStringLiteral(TOVALEN_WEB_PREVIEW_MODULE_BUILT);
}

WebPreviewModule::WebPreviewModule(QString path) : m_path(std::move(path)) {}

WebPreviewEngineFactory* WebPreviewModule::factory()
{
    if (m_tried)
        return m_factory;
    m_tried = true;
    // The engine looks for the shared context as its libraries load.
    WebEngineGraphicsSharing::prepareForEngine();
    QPluginLoader loader(m_path);
    loader.setLoadHints(QLibrary::PreventUnloadHint);
    QObject* root = loader.instance();
    m_factory = qobject_cast<WebPreviewEngineFactory*>(root);
    if (!root)
        m_failure = m_path + u'\n' + loader.errorString();
    else if (!m_factory)
        m_failure = m_path + QStringLiteral("\nThis is not the preview's module.");
    return m_factory;
}

} // namespace tovalen
