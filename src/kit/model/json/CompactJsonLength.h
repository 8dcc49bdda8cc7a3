#pragma once

#include <QByteArray>

namespace tovalen {

// The length that JSON text written in QJsonDocument's indented form has in its compact
// form. The two differ only by the white space between tokens (indentation, line
// breaks and the space after a key's colon); white space inside strings stays, and
// the compact form has none outside them.
qint64 compactJsonLength(const QByteArray& indented);

} // namespace tovalen
