/*
 * Hashes a whole buffer in one OpenSSL call, throwing std::runtime_error on failure.
 */
#include "common/Sha256.h"

#include <openssl/evp.h>

#include <stdexcept>

namespace tovalen {

QByteArray sha256(QByteArrayView bytes)
{
    // Left unset because OpenSSL fills it; it is returned only once success and the full 32 bytes
    // are confirmed.
    QByteArray digest(32, Qt::Uninitialized);
    unsigned int size = 0;
    if (EVP_Digest(bytes.data(), size_t(bytes.size()), reinterpret_cast<unsigned char*>(digest.data()), &size,
                   EVP_sha256(), nullptr) != 1 ||
        size != 32)
        throw std::runtime_error("SHA-256 is not available");
    return digest;
}

QString sha256Hex(QByteArrayView bytes)
{
    return QString::fromLatin1(sha256(bytes).toHex());
}

} // namespace tovalen
