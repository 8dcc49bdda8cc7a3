#pragma once

#include <QString>

namespace tovalen {

// What runs curl. Tests point the text at a throwaway certificate authority with an
// added configuration line, or replace the program; verification always stays on.
struct CurlProgram
{
    QString executable = QStringLiteral("/usr/bin/curl");
    // Appended to every configuration text; each line ends with a line feed.
    QString extraConfiguration;
};

} // namespace tovalen
