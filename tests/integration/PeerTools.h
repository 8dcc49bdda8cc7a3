#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Small helpers for tests that start real servers on 127.0.0.1.
namespace peer {

struct ToolResult
{
    int exitCode = -1;
    QByteArray output; // standard output
    QByteArray errors; // standard error
};

// The first of the programs that is missing, or an empty text when all exist.
QString missingProgram(const QStringList& paths);

// Why the FTP test server cannot run here (a program or Python module missing), or
// an empty text when it can.
QString ftpServerUnavailableReason();

// Runs a program to its end with the input on its standard input.
ToolResult runTool(const QString& program, const QStringList& arguments, const QByteArray& input = {});

// Makes a throwaway certificate authority "<name>-ca.pem" in the folder and a
// certificate for 127.0.0.1 signed by it, "<name>-server.pem" with its key
// "<name>-server.key". Returns an empty text on success, else what went wrong.
QString makeCertificates(const QString& folder, const QString& name);

// The folder's entries (names only), hidden ones included.
QStringList folderEntries(const QString& folder);

} // namespace peer
