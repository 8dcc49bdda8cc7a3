#pragma once

#include "preview/PreviewReply.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace tovalen {

// The answer to one complete request header block for a snapshot served under
// "/<token>/". Only GET and HEAD of regular files inside the snapshot are served;
// everything else is 404 or 405. Headers and any body are not looked at.
namespace PreviewRequest {

// True when the bytes hold a whole header block (valid UTF-8 with an empty line).
bool isComplete(const QByteArray& received);

// `canonicalRoot` is the snapshot folder with its symbolic links resolved.
PreviewReply answer(const QByteArray& headerBlock, const QString& canonicalRoot, const QString& token);

// Strict percent-decoding: every "%" needs two hexadecimal digits and the bytes
// must be valid UTF-8.
std::optional<QString> percentDecoded(const QString& text);

// The content type of a file extension (exact, case-sensitive).
QByteArray contentType(const QString& extension);

} // namespace PreviewRequest

} // namespace tovalen
