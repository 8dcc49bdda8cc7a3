#pragma once

#include <QByteArray>
#include <QString>

namespace tovalen {

// SHA-256 of the bytes (OpenSSL: several times faster than QCryptographicHash here).
QByteArray sha256(QByteArrayView bytes);

// The digest as 64 lower-case hexadecimal digits.
QString sha256Hex(QByteArrayView bytes);

} // namespace tovalen
