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

// An FTPS destination on a local port that no test ever reaches: the uploader is a stand-in.
inline PublishingConnection unreachableFtps()
{
    return ftps(QStringLiteral("127.0.0.1"), 1);
}

} // namespace tovalen::test
