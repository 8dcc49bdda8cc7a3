#pragma once

#include "publish/TransferEnvironment.h"

#include <QtGlobal>

// The machine's own certificate-authority and proxy variables would reach the
// transfer programs that tests start: a proxy would carry loopback transfers away,
// a bundle would change which servers are trusted. A test process runs without them;
// a test that needs some gives them to the runner.
inline void clearUserTransferSettings()
{
    for (const QString& name : tovalen::TransferEnvironment::variableNames())
        qunsetenv(name.toLatin1().constData());
}
