#pragma once

#include "common/Error.h"

namespace tovalen {

// Failures of the publish run itself, domain "Tovalen.Publish".
class PublishError : public Error
{
public:
    enum Code
    {
        LockHeld = 1,
        UnreadableHistory = 2,
    };

    static inline const QString errorDomain = QStringLiteral("Tovalen.Publish");

    static PublishError lockHeld()
    {
        return PublishError(
            LockHeld,
            QStringLiteral("Another publish is in progress. Wait for it to finish before publishing again."));
    }

    // A history that cannot be read would otherwise block the destination for
    // good; the text says the way out.
    static PublishError unreadableHistory(const QString& reason)
    {
        return PublishError(UnreadableHistory,
                            QStringLiteral("The publishing history of this destination could not be read (") +
                                reason +
                                QStringLiteral("). Publish all files again with “Force Upload All Files” to "
                                               "replace it."));
    }

private:
    PublishError(Code code, QString text) : Error(errorDomain, code, std::move(text)) {}
};

} // namespace tovalen
