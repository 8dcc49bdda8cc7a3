#pragma once

#include <QByteArray>
#include <QString>

// What a failed transfer program wrote, as an error text shows it.
namespace tovalen {

// At most this many bytes of a program's output reach an error text.
inline constexpr qsizetype programOutputLimit = 12000;

// The first bytes of the file, at most programOutputLimit. Throws FileError.
QByteArray readProgramOutput(const QString& path);

// The bytes as UTF-8 (ill-formed sequences become U+FFFD) with every occurrence of
// a non-empty password replaced by "[redacted]".
QString programOutputText(const QByteArray& bytes, const QString& password);

} // namespace tovalen
