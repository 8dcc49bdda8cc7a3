/*
 * Keeps one OpenSSL digest context through construction, any number of add() calls in byte order,
 * and a single finishHex(). A failing step throws std::runtime_error.
 */
#include "common/Sha256Hasher.h"

#include <openssl/evp.h>

#include <stdexcept>

namespace tovalen {

struct Sha256Hasher::Context
{
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    ~Context() { EVP_MD_CTX_free(context); }
};

Sha256Hasher::Sha256Hasher() : m_context(std::make_unique<Context>())
{
    // When this throws, the destructor of the hasher does not run, but the already built m_context
    // still frees the OpenSSL context.
    if (!m_context->context || EVP_DigestInit_ex(m_context->context, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("SHA-256 is not available");
}

// Defined here because unique_ptr needs the complete Context to delete it.
Sha256Hasher::~Sha256Hasher() = default;

void Sha256Hasher::add(QByteArrayView bytes)
{
    if (EVP_DigestUpdate(m_context->context, bytes.data(), size_t(bytes.size())) != 1)
        throw std::runtime_error("SHA-256 failed");
}

QString Sha256Hasher::finishHex()
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_DigestFinal_ex(m_context->context, digest, &size) != 1 || size != 32)
        throw std::runtime_error("SHA-256 failed");
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(digest), int(size)).toHex());
}

} // namespace tovalen
