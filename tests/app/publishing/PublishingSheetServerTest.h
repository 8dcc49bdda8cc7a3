#pragma once

#include "PublishServerPeer.h"
#include "editor/PublishingTools.h"

#include <QDir>

namespace tovalen::test {

// The suite's FTP server with a remote folder named after the test, made before it
// runs, and tools whose curl trusts the server's certificate authority.
class PublishingSheetServerTest : public PublishServerTest
{
protected:
    void SetUp() override
    {
        PublishServerTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        QDir(server->home()).mkpath(remoteFolder);
    }

    // Whether the test runs beside the throwaway keyring of with-secret-service.
    static bool secretServiceRunning()
    {
        return qEnvironmentVariable("TOVALEN_SECRET_SERVICE") == QLatin1String("running");
    }

    static PublishingTools trustingTools()
    {
        PublishingTools tools;
        tools.curl = server->trusting();
        return tools;
    }
};

} // namespace tovalen::test
