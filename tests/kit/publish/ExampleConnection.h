#pragma once

#include "model/PublishingConnection.h"

namespace tovalen::test {

// An FTPS destination that the publishing bookkeeping can key on; nothing connects.
inline PublishingConnection ftps(const QString& host = QStringLiteral("files.example.com"), qint64 port = 21,
                                 const QString& folder = QStringLiteral("."))
{
    PublishingConnection connection(QStringLiteral("ftps"));
    connection.host = host;
    connection.port = port;
    connection.username = QStringLiteral("web");
    connection.remoteFolder = folder;
    return connection;
}

} // namespace tovalen::test
