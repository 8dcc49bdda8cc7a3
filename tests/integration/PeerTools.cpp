/*
 * Runs command line programs to their end and builds on that what the server tests need: a check
 * that the machine has the tools, and certificates made by a fixed series of openssl calls.
 * Problems come back as text, with an empty text for success, so callers can skip or fail with the
 * reason.
 */
#include "PeerTools.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace peer {

QString missingProgram(const QStringList& paths)
{
    for (const QString& path : paths) {
        if (!QFileInfo(path).isExecutable())
            return path;
    }
    return QString();
}

QString ftpServerUnavailableReason()
{
    if (const QString missing = missingProgram({"/usr/bin/python3", "/usr/bin/openssl", "/usr/bin/curl"});
        !missing.isEmpty())
        return missing + " is not installed";
    // Importing the modules is the test itself: Python exits with an error when either is missing.
    if (runTool("/usr/bin/python3", {"-c", "import pyftpdlib, OpenSSL"}).exitCode != 0)
        return "python3-pyftpdlib or python3-openssl is not installed";
    return QString();
}

ToolResult runTool(const QString& program, const QStringList& arguments, const QByteArray& input)
{
    QProcess process;
    process.start(program, arguments);
    ToolResult result;
    // The result still holds its initial exit code of -1, so a program that cannot start counts as
    // failed.
    if (!process.waitForStarted(10000))
        return result;
    process.write(input);
    // A program that reads its input to the end would otherwise keep waiting.
    process.closeWriteChannel();
    process.waitForFinished(120000);
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.output = process.readAllStandardOutput();
    result.errors = process.readAllStandardError();
    return result;
}

QString makeCertificates(const QString& folder, const QString& name)
{
    const QString base = QDir(folder).filePath(name);
    const QString openssl = QStringLiteral("/usr/bin/openssl");
    // Each step uses files of the one before: first the authority, then the server's key and
    // request, then the certificate signed from both.
    const QList<QStringList> steps = {
        {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", base + "-ca.key", "-out",
         base + "-ca.pem", "-days", "2", "-subj", "/CN=Throwaway " + name + " CA", "-addext",
         "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign,cRLSign"},
        {"req", "-newkey", "rsa:2048", "-nodes", "-keyout", base + "-server.key", "-out",
         base + "-server.csr", "-subj", "/CN=127.0.0.1"},
        {"x509", "-req", "-in", base + "-server.csr", "-CA", base + "-ca.pem", "-CAkey", base + "-ca.key",
         "-CAcreateserial", "-out", base + "-server.pem", "-days", "2", "-extfile", base + "-ext.cnf"},
    };
    QFile extensions(base + "-ext.cnf");
    if (!extensions.open(QIODevice::WriteOnly))
        return "cannot write " + extensions.fileName();
    extensions.write("subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n");
    // Closing writes the text to disk before openssl reads it in the last step.
    extensions.close();
    for (const QStringList& step : steps) {
        const ToolResult result = runTool(openssl, step);
        if (result.exitCode != 0)
            return "openssl " + step.first() + " failed: " + QString::fromUtf8(result.errors);
    }
    return QString();
}

QStringList folderEntries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}

} // namespace peer
