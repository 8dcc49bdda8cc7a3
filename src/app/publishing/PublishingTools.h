#pragma once

#include "publish/ConnectionTestRun.h"
#include "publish/CurlProgram.h"
#include "publish/PasswordKeyring.h"
#include "publish/SFTPProgram.h"

#include <functional>

namespace tovalen {

// What the publishing sheets run and where they keep passwords. The defaults are
// the application's; tests replace them. Never read from the environment or settings.
struct PublishingTools
{
    CurlProgram curl;
    SFTPProgram sftp;
    PasswordKeyring keyring = PasswordKeyring::system();
    // Empty: the FTP or SFTP test of the connection with the two programs above.
    std::function<ConnectionTestRun::Work(const PublishingConnection& connection, const QString& password)>
        connectionTest;
};

} // namespace tovalen
