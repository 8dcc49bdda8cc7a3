/*
 * Runs one sftp batch as a child process and answers the questions that ssh asks meanwhile. run()
 * checks the input, fills a scratch folder with two named pipes, the askpass script and a result
 * file, launches sftp and then polls until it ends. Each round looks at cancellation and the
 * deadline, then lets QuestionRelay turn complete questions from the prompt pipe into answers on
 * the response pipe. Pipes and script must exist before the launch, since the child is only told
 * their paths. The result file is read back only when sftp fails.
 */
#include "publish/SFTPConnectionTest.h"

#include "common/Error.h"
#include "common/FileError.h"
#include "common/FileWriting.h"
#include "common/SystemText.h"
#include "common/UniqueFd.h"
#include "publish/ChildProcess.h"
#include "publish/ConnectionRules.h"
#include "publish/ProgramOutput.h"
#include "publish/ScratchFolder.h"
#include "publish/TransferEnvironment.h"

#include <QDir>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

namespace tovalen {

// The NUL marks the end because a question may itself contain line breaks, as the one about a host
// key does. "IFS=" and "-r" keep outer blanks and backslashes of the answer, so a password with
// either arrives unchanged.
const QByteArray SFTPConnectionTest::askpassScript = "#!/bin/sh\n"
                                                     "printf '%s\\000' \"$1\" > \"$TOVALEN_PROMPT_PIPE\"\n"
                                                     "IFS= read -r response < \"$TOVALEN_RESPONSE_PIPE\"\n"
                                                     "printf '%s\\n' \"$response\"\n";

namespace {

// Searched for inside the question, since ssh puts the host and the key's fingerprint before these
// words.
const QString hostKeyQuestion = QStringLiteral("Are you sure you want to continue connecting");

QString applicationDataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Tovalen");
}

// A path that is missing, is not a folder or cannot be queried counts as unsuitable.
bool allowsPrograms(const QString& folder)
{
    struct statvfs info = {};
    return QFileInfo(folder).isDir() && ::statvfs(QFile::encodeName(folder).constData(), &info) == 0 &&
           (info.f_flag & ST_NOEXEC) == 0;
}

// The askpass script is run by ssh, so its folder must not be on a noexec mount,
// which /tmp often is on hardened systems.
QString scratchBase(const SFTPProgram& program)
{
    QStringList candidates = program.scratchBases;
    if (candidates.isEmpty()) {
        // Created first, because allowsPrograms() turns down a folder that does not exist yet.
        // Folders named by the caller are not created here.
        QDir().mkpath(applicationDataFolder());
        candidates = {QDir::tempPath(), QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation),
                      applicationDataFolder()};
    }
    for (const QString& candidate : std::as_const(candidates)) {
        if (!candidate.isEmpty() && allowsPrograms(candidate))
            return candidate;
    }
    // The list has at least one entry here, as an empty one was filled above. If no candidate
    // qualifies, the first is used all the same.
    return candidates.first();
}

void makePipe(const QString& path)
{
    // Only the owner may open the pipe, since the password passes through it. mkfifo fails if the
    // name is taken, which a fresh scratch folder rules out.
    if (::mkfifo(QFile::encodeName(path).constData(), 0600) != 0)
        throw FileError(FileError::WriteUnknown,
                        QStringLiteral("A named pipe couldn’t be created: ") + systemText(errno));
}

// Opened for reading and writing, so that neither side blocks on opening and the
// script never sees the end of the response pipe while the test runs.
UniqueFd openPipe(const QString& path)
{
    // Without O_NONBLOCK, a read with no question waiting would stall the polling loop, and
    // neither the time limit nor a cancellation would be noticed.
    UniqueFd fd(::open(QFile::encodeName(path).constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC));
    if (!fd.isValid())
        throw FileError(FileError::ReadUnknown,
                        QStringLiteral("A named pipe couldn’t be opened: ") + systemText(errno));
    return fd;
}

// A umask of 0177, for example, would turn the requested 0700 into 0600; chmod is not subject to
// the umask.
void writeScript(const QString& path)
{
    FileWriteOptions options;
    options.newFileMode = 0700;
    writeNewFile(path, SFTPConnectionTest::askpassScript, options);
    // The umask may have taken the execute bit away.
    if (::chmod(QFile::encodeName(path).constData(), 0700) != 0)
        throw FileError(FileError::WriteUnknown,
                        QStringLiteral("The askpass program couldn’t be made executable: ") +
                            systemText(errno));
}

UniqueFd createResultFile(const QString& path)
{
    UniqueFd fd(::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    if (!fd.isValid())
        throw FileError(FileError::WriteUnknown,
                        QStringLiteral("The file “result” couldn’t be created: ") + systemText(errno));
    return fd;
}

// The last check before the values reach sftp's arguments and batch: a host or user
// starting with "-" would be read as an option, and a line break in the folder would
// add a batch line (a line starting with "!" runs a local command). A password with
// a line break would answer the next question too.
void refuseUnsafeInput(const PublishingConnection& connection, const QString& password)
{
    if (const std::optional<QString> message = validationMessage(connection))
        throw FileError(FileError::ValidationMissingMandatoryProperty, *message);
    if (password.contains(u'\n') || password.contains(u'\r'))
        throw FileError(FileError::ValidationMissingMandatoryProperty,
                        QStringLiteral("The password must not contain a line break."));
}

// ssh finds the user's keys through these; everything else of the environment stays behind.
const QStringList sshUserVariables{QStringLiteral("HOME"), QStringLiteral("USER"), QStringLiteral("LOGNAME"),
                                   QStringLiteral("SSH_AUTH_SOCK")};

QStringList environment(const ScratchFolder& folder, const QProcessEnvironment& user)
{
    QStringList environment = TransferEnvironment::userSettings(user);
    // A variable that the user has not set stays unset instead of being passed on empty.
    for (const QString& name : sshUserVariables)
        if (user.contains(name))
            environment << name + u'=' + user.value(name);
    // "force" makes ssh use the askpass script even when a terminal is available; older ssh
    // releases run one only if DISPLAY is set. The two pipe variables are the ones that the script
    // reads.
    environment << QStringLiteral("PATH=/usr/bin:/bin")
                << QStringLiteral("SSH_ASKPASS=") + folder.filePath(QStringLiteral("askpass"))
                << QStringLiteral("SSH_ASKPASS_REQUIRE=force") << QStringLiteral("DISPLAY=Tovalen")
                << QStringLiteral("TOVALEN_PROMPT_PIPE=") + folder.filePath(QStringLiteral("prompt"))
                << QStringLiteral("TOVALEN_RESPONSE_PIPE=") + folder.filePath(QStringLiteral("response"))
                << QStringLiteral("LC_ALL=C");
    return environment;
}

// Reads the questions that have arrived and answers each complete one.
class QuestionRelay
{
public:
    // Keeps references to the password, the callback and the token, and borrows both descriptors
    // without closing them, so all of them must outlive the relay.
    QuestionRelay(int prompt, int response, const QString& password,
                  const SFTPConnectionTest::TrustCallback& trust, const CancellationToken& cancellation)
        : m_prompt(prompt), m_response(response), m_password(password), m_trust(trust),
          m_cancellation(cancellation)
    {}

    // Returns how long the trust callback kept the user, which the time limit
    // does not count.
    std::chrono::steady_clock::duration answerWaitingQuestions()
    {
        char chunk[4096];
        // With nothing waiting, read returns -1 at once and the buffer stays as it is. A question
        // longer than one chunk is gathered over several calls.
        const ssize_t n = ::read(m_prompt, chunk, sizeof chunk);
        if (n > 0)
            m_buffer.append(chunk, n);
        std::chrono::steady_clock::duration asking{};
        qsizetype end;
        // One read may bring several questions or only part of one. From "A?", NUL, "B", the loop
        // answers "A?" and keeps "B" until its own NUL arrives.
        while ((end = m_buffer.indexOf('\0')) >= 0) {
            const QString question = QString::fromUtf8(m_buffer.left(end));
            m_buffer.remove(0, end + 1);
            const auto askedAt = std::chrono::steady_clock::now();
            QByteArray answer = answerTo(question);
            asking += std::chrono::steady_clock::now() - askedAt;
            // The user may have cancelled while the callback was waiting; in that case not even a
            // "yes" is passed on.
            m_cancellation.throwIfCancelled();
            answer += '\n';
            // The pipe does not block, so a write that finds no room fails instead of waiting.
            // Anything short of the whole answer with its line break is an error, since the script
            // waits for a full line.
            if (::write(m_response, answer.constData(), size_t(answer.size())) != answer.size())
                throw FileError(FileError::WriteUnknown,
                                QStringLiteral("An answer couldn’t be passed to sftp."));
        }
        return asking;
    }

private:
    QByteArray answerTo(const QString& question)
    {
        // Tested before the password case: the question names the host, and a host called
        // "password-server" would otherwise be sent the password. Without a callback the key is
        // refused.
        if (question.contains(hostKeyQuestion))
            return m_trust && m_trust(question) ? QByteArray("yes") : QByteArray("no");
        // Given once only, so a rejected password is not repeated. The word "passphrase" does not
        // match, so asking for one does not by itself release the password.
        if (question.toLower().contains(u"password") && !m_passwordGiven) {
            m_passwordGiven = true;
            return m_password.toUtf8();
        }
        // The caller still adds a line break, which lets the script's read return instead of
        // leaving ssh waiting.
        return QByteArray();
    }

    int m_prompt;
    int m_response;
    const QString& m_password;
    const SFTPConnectionTest::TrustCallback& m_trust;
    const CancellationToken& m_cancellation;
    // Between calls this holds at most the start of a question whose NUL has not arrived.
    QByteArray m_buffer;
    bool m_passwordGiven = false;
};

} // namespace

QString SFTPConnectionTest::knownHostsOption(const QString& knownHostsFile)
{
    // Backslashes go first, or those added before quotes would be doubled and the quote would end
    // the value early. The path /a"b%c becomes /a\"b%%c.
    QString path = knownHostsFile;
    path.replace(u'\\', QStringLiteral("\\\\"));
    path.replace(u'"', QStringLiteral("\\\""));
    path.replace(u'%', QStringLiteral("%%"));
    return QStringLiteral("-oUserKnownHostsFile=\"") + path + u'"';
}

QStringList SFTPConnectionTest::arguments(const PublishingConnection& connection,
                                          const QString& knownHostsFile)
{
    // "-F /dev/null" keeps configuration files from changing these options. A silent server is
    // given up after about 10 seconds (2 checks, 5 seconds apart). The single password prompt
    // matches QuestionRelay, which gives the password once, and "-b -" takes the batch from
    // standard input.
    return {QStringLiteral("-F"), QStringLiteral("/dev/null"),
            // Before "-b": sftp adds BatchMode=yes after it and ssh keeps the first value.
            QStringLiteral("-oBatchMode=no"), QStringLiteral("-oConnectTimeout=15"),
            QStringLiteral("-oServerAliveInterval=5"), QStringLiteral("-oServerAliveCountMax=2"),
            QStringLiteral("-oNumberOfPasswordPrompts=1"),
            QStringLiteral("-oPreferredAuthentications=publickey,password"),
            QStringLiteral("-oKbdInteractiveAuthentication=no"),
            QStringLiteral("-oStrictHostKeyChecking=ask"), QStringLiteral("-oGlobalKnownHostsFile=/dev/null"),
            knownHostsOption(knownHostsFile), QStringLiteral("-oUser=") + connection.username,
            QStringLiteral("-P"), QString::number(connection.port), QStringLiteral("-b"), QStringLiteral("-"),
            connection.host};
}

void SFTPConnectionTest::run(const PublishingConnection& given, const QString& password,
                             const TrustCallback& trust, const CancellationToken& cancellation,
                             const SFTPProgram& program)
{
    // A copy, so that what was checked is what is used.
    const PublishingConnection connection = given;
    refuseUnsafeInput(connection, password);
    const QString knownHosts = program.knownHostsFile.isEmpty()
                                   ? applicationDataFolder() + QStringLiteral("/sftp-known-hosts")
                                   : program.knownHostsFile;

    // Destroyed in reverse order: sftp is stopped and reaped, the descriptors are
    // closed, the folder is removed.
    const ScratchFolder folder(QStringLiteral("SFTP"), scratchBase(program));
    makePipe(folder.filePath(QStringLiteral("prompt")));
    makePipe(folder.filePath(QStringLiteral("response")));
    const UniqueFd prompt = openPipe(folder.filePath(QStringLiteral("prompt")));
    const UniqueFd response = openPipe(folder.filePath(QStringLiteral("response")));
    writeScript(folder.filePath(QStringLiteral("askpass")));
    // mkpath also succeeds when the folder is already there. The file itself is left to ssh, which
    // adds a key once it is accepted.
    if (!QDir().mkpath(QFileInfo(knownHosts).path()))
        throw FileError(FileError::WriteUnknown,
                        QStringLiteral("The folder for known servers couldn’t be created."));
    const QString resultPath = folder.filePath(QStringLiteral("result"));
    const UniqueFd result = createResultFile(resultPath);

    cancellation.throwIfCancelled();
    // Unlike the connection, the password is not a copy but the caller's string, so it is checked
    // again right before use.
    refuseUnsafeInput(connection, password);
    ChildProcess sftp = ChildProcess::launch(program.executable, arguments(connection, knownHosts),
                                             environment(folder, program.userEnvironment.value_or(QProcessEnvironment::systemEnvironment())),
                                             result.get(), result.get());
    // Closing the input marks the end of the batch that "-b -" reads.
    sftp.writeInputAndClose(testCommands(connection).toUtf8());

    QuestionRelay relay(prompt.get(), response.get(), password, trust, cancellation);
    // A steady clock, so that setting the system time neither shortens nor extends the limit.
    auto deadline = std::chrono::steady_clock::now() + program.limit;
    while (sftp.isRunning()) {
        cancellation.throwIfCancelled();
        // Throwing here or below leaves the scope, which stops sftp and removes the folder.
        if (std::chrono::steady_clock::now() >= deadline)
            throw Error(errorDomain, 1, QStringLiteral("Connection test timed out."));
        // With a limit of 60 s, a user who thinks for 40 s moves the deadline to 100 s after the
        // start.
        deadline += relay.answerWaitingQuestions();
        cancellation.sleepFor(pollInterval);
    }
    // A cancellation during the last round takes precedence over sftp's own result, success
    // included.
    cancellation.throwIfCancelled();
    if (!sftp.exit().isSuccess()) {
        // The password is passed along so that it can be redacted from the output shown in the
        // message.
        throw Error(errorDomain, sftp.exit().statusCode(),
                    QStringLiteral("SFTP test failed.\n") +
                        programOutputText(readProgramOutput(resultPath), password));
    }
}

} // namespace tovalen
