#pragma once

#include <QFile>
#include <QString>

namespace tovalen::test {

// A stand-in for the desktop's opener (xdg-open) in `folder`: appends its argument
// to "opened" there and exits with `status`. Returns its path.
inline QString writeFakeOpener(const QString& folder, int status)
{
    const QString path = folder + QStringLiteral("/opener-") + QString::number(status);
    QFile script(path);
    if (!script.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QString();
    script.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$1\" >> '%1/opened'\nexit %2\n")
                     .arg(folder)
                     .arg(status)
                     .toUtf8());
    script.close();
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
}

} // namespace tovalen::test
