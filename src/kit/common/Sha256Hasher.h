#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

namespace tovalen {

// SHA-256 fed piece by piece, so that a large file is hashed without being held in
// memory whole. One hasher gives one digest.
class Sha256Hasher
{
public:
    Sha256Hasher();
    ~Sha256Hasher();
    Sha256Hasher(const Sha256Hasher&) = delete;
    Sha256Hasher& operator=(const Sha256Hasher&) = delete;

    void add(QByteArrayView bytes);

    // The digest as 64 lower-case hexadecimal digits; the hasher is used up.
    QString finishHex();

private:
    struct Context;
    std::unique_ptr<Context> m_context;
};

} // namespace tovalen
