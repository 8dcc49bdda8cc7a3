#pragma once

#include <QByteArray>
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtGlobal>

#include <vector>

// Points the home folder and the XDG folders at a fresh temporary folder for as
// long as the object lives, and restores them afterwards. The shared test mains
// hold one for the whole process, so parallel test processes never share settings
// or data, and nothing lands in the real home folder; a test that needs a clean
// home of its own makes another one.
class TemporaryHome
{
public:
    TemporaryHome()
    {
        const QDir home(m_folder.path());
        point("HOME", home.path());
        point("XDG_CONFIG_HOME", home.filePath(QStringLiteral(".config")));
        point("XDG_DATA_HOME", home.filePath(QStringLiteral(".local/share")));
        point("XDG_STATE_HOME", home.filePath(QStringLiteral(".local/state")));
        point("XDG_CACHE_HOME", home.filePath(QStringLiteral(".cache")));
        // Qt insists on a runtime folder that only its owner may enter.
        const QString runtime = home.filePath(QStringLiteral("runtime"));
        home.mkdir(QStringLiteral("runtime"));
        QFile::setPermissions(runtime,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        point("XDG_RUNTIME_DIR", runtime);
    }
    ~TemporaryHome()
    {
        for (auto it = m_previous.rbegin(); it != m_previous.rend(); ++it) {
            if (it->wasSet)
                qputenv(it->name, it->value);
            else
                qunsetenv(it->name);
        }
    }
    TemporaryHome(const TemporaryHome&) = delete;
    TemporaryHome& operator=(const TemporaryHome&) = delete;

    QString path() const { return m_folder.path(); }
    static QString applicationSupport()
    {
        return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    }

private:
    struct Previous
    {
        const char* name;
        bool wasSet;
        QByteArray value;
    };

    void point(const char* name, const QString& path)
    {
        m_previous.push_back({name, qEnvironmentVariableIsSet(name), qgetenv(name)});
        qputenv(name, QFile::encodeName(path));
    }

    QTemporaryDir m_folder;
    std::vector<Previous> m_previous;
};
