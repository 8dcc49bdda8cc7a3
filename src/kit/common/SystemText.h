#pragma once

#include <QString>

#include <cstring>

namespace tovalen {

// The system's own description of an errno value, for messages to the user.
inline QString systemText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace tovalen
