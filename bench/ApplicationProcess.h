#pragma once

// The real application (build/src/app/tovalen) started by a benchmark in a fresh
// process with a fresh home on the X server of DISPLAY, ended with the benchmark's
// round. TOVALEN_BENCH_APPLICATION names another build of it to measure instead, e.g.
// one of an older commit.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace tovalen::bench {

inline QString applicationExecutable()
{
    const QString chosen = qEnvironmentVariable("TOVALEN_BENCH_APPLICATION");
    return chosen.isEmpty() ? QStringLiteral(TOVALEN_APPLICATION) : chosen;
}

// The environment of a process whose settings, data, caches and runtime files start
// empty in `home`, shown on the X server.
inline QProcessEnvironment freshHomeEnvironment(const QString& home)
{
    const QString runtime = home + QStringLiteral("/.runtime");
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    environment.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    return environment;
}

class ApplicationProcess
{
public:
    // Starts the application with `arguments` (the documents it opens), or another
    // program given as `executable`, with `added` put in its environment.
    explicit ApplicationProcess(const QStringList& arguments, const QProcessEnvironment& added = {},
                                const QString& executable = applicationExecutable())
    {
        QProcessEnvironment environment = freshHomeEnvironment(m_home.path());
        for (const QString& name : added.keys())
            environment.insert(name, added.value(name));
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(executable, arguments);
        m_started = m_process.waitForStarted();
    }
    ~ApplicationProcess()
    {
        m_process.kill();
        m_process.waitForFinished();
    }
    ApplicationProcess(const ApplicationProcess&) = delete;
    ApplicationProcess& operator=(const ApplicationProcess&) = delete;

    bool started() const { return m_started; }
    long pid() const { return long(m_process.processId()); }
    // Its standard output, for a program of the benchmarks that reports what it did.
    QProcess& process() { return m_process; }

private:
    QTemporaryDir m_home;
    QProcess m_process;
    bool m_started = false;
};

} // namespace tovalen::bench
