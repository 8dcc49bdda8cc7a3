#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <optional>

namespace tovalen {

// What runs curl. Tests point the text at a throwaway certificate authority with an
// added configuration line, or replace the program; verification always stays on.
struct CurlProgram
{
    QString executable = QStringLiteral("/usr/bin/curl");
    // Appended to every configuration text; each line ends with a line feed.
    QString extraConfiguration;
    // Where the user's certificate-authority and proxy settings are read from
    // (TransferEnvironment); none: this process's environment when curl starts.
    std::optional<QProcessEnvironment> userEnvironment;
};

} // namespace tovalen
