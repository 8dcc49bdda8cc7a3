#pragma once

#include "common/Error.h"

namespace tovalen {

// The one error of cancelled work. Callers tell it from a failure by its type and
// show nothing for it.
class CancelledError : public Error
{
public:
    static inline const QString domain = QStringLiteral("Tovalen.Cancellation");

    CancelledError() : Error(domain, 1, QStringLiteral("The operation was cancelled.")) {}
};

} // namespace tovalen
