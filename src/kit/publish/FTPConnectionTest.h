#pragma once

#include "common/CancellationToken.h"
#include "model/PublishingConnection.h"
#include "publish/CurlProgram.h"

#include <QString>
#include <chrono>

namespace tovalen {

// Runs curl once per FTP or FTPS transfer. The configuration text, which holds the
// password, reaches curl only through its standard input; curl sees no environment
// of ours beyond PATH and LC_ALL. Meant for a background thread: every call blocks
// until curl has exited and been reaped, and stops when the token is cancelled.
class FTPConnectionTest
{
public:
    // Runs curl with the configuration text. Returns when curl exited with status 0.
    // Throws an Error of domain "Tovalen.FTPS" (code: curl's status) when it did not,
    // CancelledError when the token was cancelled, FileError when the scratch folder,
    // the launch or the pipe failed.
    static void execute(const QString& config, const PublishingConnection& connection,
                        const QString& password, const CancellationToken& cancellation,
                        const CurlProgram& program = CurlProgram());

    // Logs in and lists the remote folder. Throws FileError (missing mandatory
    // property) when no test text can be built for the connection and password.
    static void run(const PublishingConnection& connection, const QString& password,
                    const CancellationToken& cancellation, const CurlProgram& program = CurlProgram());

    static inline const QString errorDomain = QStringLiteral("Tovalen.FTPS");

    // How often a running curl is looked at.
    static constexpr std::chrono::milliseconds pollInterval{100};
};

} // namespace tovalen
