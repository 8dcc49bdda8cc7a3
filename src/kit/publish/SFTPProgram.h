#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <chrono>
#include <optional>

namespace tovalen {

// What runs the SFTP connection test and where it keeps its files. The defaults are
// the application's; tests replace them.
struct SFTPProgram
{
    QString executable = QStringLiteral("/usr/bin/sftp");
    // Empty: "Tovalen/sftp-known-hosts" in the application's data folder.
    QString knownHostsFile;
    // Folders for the scratch folder, in order of preference; the first that is not
    // mounted noexec is used, since the askpass script in it must run. Empty: the
    // temporary folder, the runtime folder, the application's data folder.
    QStringList scratchBases;
    // How long sftp may run, not counting the time the user takes to answer the
    // question about the server's key.
    std::chrono::milliseconds limit{60000};
    // Where the user's own settings are read from (TransferEnvironment, and what ssh
    // needs to find the user's keys); none: this process's environment.
    std::optional<QProcessEnvironment> userEnvironment;
};

} // namespace tovalen
