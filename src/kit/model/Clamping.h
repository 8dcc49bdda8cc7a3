#pragma once

#include <QtGlobal>
#include <algorithm>
#include <cmath>
#include <optional>

namespace tovalen {

// The model stores numbers as the user gave them; readers see them through these.

// Adding 0.0 turns a clamped -0 into 0, which every writer of numbers expects.
inline double clamped(double value, double lower, double upper)
{
    return std::min(std::max(value, lower), upper) + 0.0;
}

inline qint64 clamped(qint64 value, qint64 lower, qint64 upper)
{
    return std::min(std::max(value, lower), upper);
}

// The fallback when the value is absent or not finite, else the value clamped.
inline double finiteClamped(std::optional<double> value, double fallback, double lower, double upper)
{
    if (!value || !std::isfinite(*value))
        return fallback;
    return clamped(*value, lower, upper);
}

inline double finiteClamped(double value, double fallback, double lower, double upper)
{
    return finiteClamped(std::optional<double>(value), fallback, lower, upper);
}

} // namespace tovalen
