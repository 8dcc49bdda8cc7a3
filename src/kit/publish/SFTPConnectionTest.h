#pragma once

#include "common/CancellationToken.h"
#include "model/PublishingConnection.h"
#include "publish/SFTPProgram.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace tovalen {

// Tests an SFTP destination with one batch run of sftp: cd into the remote folder,
// pwd, bye. The SSH layer's questions reach this process through an askpass script
// and two named pipes: the first password question gets the password, a question
// about an unknown host key goes to the trust callback, everything else gets an
// empty answer. Accepted keys go to a known-hosts file of our own, never the user's.
// Blocks the calling thread until sftp has ended and been reaped.
class SFTPConnectionTest
{
public:
    // Given the whole question, including the key's fingerprint; true accepts the
    // key. Called on the thread that runs the test.
    using TrustCallback = std::function<bool(const QString& question)>;

    static inline const QString errorDomain = QStringLiteral("Tovalen.SFTP");

    // Returns when sftp exited with status 0. Throws an Error of domain
    // "Tovalen.SFTP" (code 1: time limit; else sftp's status with its redacted
    // output), CancelledError, FileError (invalid connection, set-up failures).
    static void run(const PublishingConnection& connection, const QString& password,
                    const TrustCallback& trust, const CancellationToken& cancellation,
                    const SFTPProgram& program = SFTPProgram());

    // sftp's arguments; the connection must have passed validation.
    static QStringList arguments(const PublishingConnection& connection, const QString& knownHostsFile);

    // The known-hosts option: the path quoted for ssh's option parser, with "%"
    // doubled since ssh expands "%" sequences in it.
    static QString knownHostsOption(const QString& knownHostsFile);

    // The askpass program: relays each question through the prompt pipe, followed by
    // a NUL byte, and prints the line that comes back through the response pipe.
    static const QByteArray askpassScript;

    static constexpr std::chrono::milliseconds pollInterval{100};
};

} // namespace tovalen
