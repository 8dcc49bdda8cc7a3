/*
 * Tests an FTP or FTPS connection by running curl once and turning its exit into success or an
 * error. run builds the configuration text and hands it to execute, which starts curl, feeds it
 * the text through standard input and polls until it exits or the token is cancelled. curl's error
 * output goes to a file in a scratch folder, which failure reads to compose the message, so that
 * folder must still exist at that point.
 */
#include "publish/FTPConnectionTest.h"

#include "common/Error.h"
#include "common/FileError.h"
#include "common/UniqueFd.h"
#include "publish/ChildProcess.h"
#include "publish/ConnectionRules.h"
#include "publish/ProgramOutput.h"
#include "publish/ScratchFolder.h"
#include "publish/TransferConfiguration.h"
#include "publish/TransferEnvironment.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>

namespace tovalen {

namespace {

// curl's "SSL certificate problem": the chain does not lead to an authority it trusts.
constexpr int curlCertificateNotTrusted = 60;

// Readable by the owner alone, and closed on exec so that the descriptor does not leak into other
// programs started meanwhile.
UniqueFd openErrorFile(const QString& path)
{
    UniqueFd fd(::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    if (!fd.isValid())
        throw FileError(FileError::WriteUnknown, QStringLiteral("The file “error” couldn’t be created: ") +
                                                     QString::fromLocal8Bit(std::strerror(errno)));
    return fd;
}

// Must be called after curl has exited, so that the error file is complete.
Error failure(const ChildProcess::Exit& exit, const PublishingConnection& connection,
              const QString& errorFile, const QString& password)
{
    const QString output = programOutputText(readProgramOutput(errorFile), password);
    const QString protocol = isFTPS(connection) ? QStringLiteral("FTPS") : QStringLiteral("FTP");
    QString text = protocol + QStringLiteral(" connection failed.\n") + output;
    // A signal counts as 128 or more in statusCode, so it cannot be mistaken for this status.
    if (exit.statusCode() == curlCertificateNotTrusted) {
        // Trailing line feeds of the output are removed so that the added sentence stands directly
        // on the next line.
        while (!text.isEmpty() && text.back().isSpace())
            text.chop(1);
        text += QStringLiteral("\nThe server’s certificate is not trusted by this computer.");
    }
    return Error(FTPConnectionTest::errorDomain, exit.statusCode(), text);
}

} // namespace

void FTPConnectionTest::execute(const QString& config, const PublishingConnection& connection,
                                const QString& password, const CancellationToken& cancellation,
                                const CurlProgram& program)
{
    // Destroyed in reverse order: the child is stopped and reaped, then the error
    // file is closed, then the folder removed.
    const ScratchFolder folder(QStringLiteral("FTPS"));
    const QString errorFile = folder.filePath(QStringLiteral("error"));
    const UniqueFd errorFd = openErrorFile(errorFile);

    // A test cancelled before this point starts no process.
    cancellation.throwIfCancelled();
    // "-q" keeps curl from reading the user's own configuration file and works only as the first
    // argument. "--config -" reads the settings from standard input, which keeps the password out
    // of the process list. LC_ALL=C keeps messages untranslated, and the user's settings from
    // TransferEnvironment follow. Standard output is discarded.
    ChildProcess curl = ChildProcess::launch(
        program.executable, {QStringLiteral("-q"), QStringLiteral("--config"), QStringLiteral("-")},
        QStringList{QStringLiteral("PATH=/usr/bin:/bin"), QStringLiteral("LC_ALL=C")} +
            TransferEnvironment::userSettings(
                program.userEnvironment.value_or(QProcessEnvironment::systemEnvironment())),
        -1, errorFd.get());
    // The extra lines are joined on without a separator, so the configuration has to end with a
    // line feed.
    QString text = config;
    if (!program.extraConfiguration.isEmpty())
        text += program.extraConfiguration;
    curl.writeInputAndClose(text.toUtf8());

    // The running state is read before the cancellation check, so a cancellation
    // noticed after curl finished still wins over its status.
    while (true) {
        const bool running = curl.isRunning();
        // curl is stopped and reaped first; throwIfCancelled then leaves the loop. With a 100 ms
        // poll and a 3 s grace period, a stubborn curl can delay this by a little over three
        // seconds.
        if (cancellation.isCancelled()) {
            curl.terminateAndReap();
            cancellation.throwIfCancelled();
        }
        if (!running)
            break;
        curl.waitForExit(pollInterval);
    }
    // The exit status is meaningful here because the loop ends only after isRunning has returned
    // false.
    if (!curl.exit().isSuccess())
        throw failure(curl.exit(), connection, errorFile, password);
}

void FTPConnectionTest::run(const PublishingConnection& connection, const QString& password,
                            const CancellationToken& cancellation, const CurlProgram& program)
{
    // No text means that the connection and password cannot make up a test, so curl is not
    // started.
    const std::optional<QString> config = ftpConfiguration(connection, password);
    if (!config)
        throw FileError(FileError::ValidationMissingMandatoryProperty,
                        QStringLiteral("The connection settings are incomplete."));
    execute(*config, connection, password, cancellation, program);
}

} // namespace tovalen
