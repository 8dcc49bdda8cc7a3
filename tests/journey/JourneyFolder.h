#pragma once

#include <QDir>
#include <QString>
#include <QtGlobal>

namespace tovalen::test {

// The folder the journey works in (the image to import, the package, the export),
// shared by the first run and the run it restarts with the package: the first run
// names it in the environment of the second.
struct JourneyFolder
{
    static constexpr char variable[] = "TOVALEN_JOURNEY_FOLDER";

    static bool restarted() { return qEnvironmentVariableIsSet(variable); }
    static QString path() { return qEnvironmentVariable(variable); }
    static QString file(const QString& name) { return QDir(path()).filePath(name); }
    // Where the pictures for review go: the build folder of the journey.
    static QString screenshot(const QString& name)
    {
        return QDir(QStringLiteral(TOVALEN_JOURNEY_SHOTS)).filePath(name);
    }
};

} // namespace tovalen::test
