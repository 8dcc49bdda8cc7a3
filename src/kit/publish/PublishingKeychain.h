#pragma once

#include "common/Error.h"

#include <QString>

namespace tovalen {

// Publishing passwords in the system keyring (the Secret Service), one item per
// connection account under one service name. Never a plain-text file: without a
// keyring every call fails. The calls block the calling thread, which needs a
// running Qt application, until the keyring has answered.
class PublishingKeychain
{
public:
    static inline const QString service = QStringLiteral("com.tovalen.sftp");
    static inline const QString errorDomain = QStringLiteral("Tovalen.Keychain");

    // The keyring's status codes that the logic tells apart.
    static constexpr int success = 0;
    static constexpr int itemNotFound = 1;

    // The saved password, or an empty text when there is none. Throws the keychain
    // failure.
    static QString password(const QString& account);

    // Saves the password as its UTF-8 text, replacing the one saved for the account
    // (also one that earlier versions stored as Base64). Throws the keychain failure.
    static void savePassword(const QString& account, const QString& password);

    // Removes the account's password; a missing item counts as removed. Throws the
    // keychain failure.
    static void removePassword(const QString& account);

    // A failure of the keyring with its status and a plain text said by the status,
    // or by the keyring's message where the status says too little: "Keychain access
    // failed." when the keyring gave no message or one that does not describe a failure.
    static Error failure(int status, const QString& message = QString());
    static QString failureText(int status, const QString& message);
};

} // namespace tovalen
