#pragma once

#include <QString>

namespace tovalen {

// How a connection test ended: the runner's error text only for a failure.
struct ConnectionTestOutcome
{
    enum class Kind
    {
        Succeeded,
        Canceled,
        Failed
    };

    Kind kind = Kind::Succeeded;
    QString errorText;

    bool operator==(const ConnectionTestOutcome&) const = default;
};

} // namespace tovalen
