#pragma once

#include "FakeOpener.h"
#include "desktop/DesktopOpener.h"

#include <QFile>
#include <QList>
#include <QTemporaryDir>
#include <QUrl>

namespace tovalen::test {

// Stands in for the desktop's browser and file manager: an opener command that
// records the addresses the application asks it to open, and answers that it did.
class OpenedAddresses
{
public:
    OpenedAddresses() : m_command(writeFakeOpener(m_folder.path(), 0)) {}

    DesktopOpener opener() const { return DesktopOpener(m_command, false); }

    QList<QUrl> addresses() const
    {
        QList<QUrl> opened;
        QFile record(m_folder.filePath(QStringLiteral("opened")));
        if (!record.open(QIODevice::ReadOnly))
            return opened;
        for (const QByteArray& line : record.readAll().split('\n'))
            if (!line.isEmpty())
                opened.append(QUrl(QString::fromUtf8(line)));
        return opened;
    }

    void clear() const { QFile::remove(m_folder.filePath(QStringLiteral("opened"))); }

private:
    QTemporaryDir m_folder;
    QString m_command;
};

} // namespace tovalen::test
