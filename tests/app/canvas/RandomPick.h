#pragma once

#include <QtGlobal>

#include <random>

namespace tovalen::test {

// A number from 0 to `bound` - 1; 0 for a bound of 0 or 1, where there is no choice.
inline qsizetype below(std::mt19937_64& random, qsizetype bound)
{
    return bound <= 1 ? 0 : qsizetype(std::uniform_int_distribution<qint64>(0, bound - 1)(random));
}

// A number from `low` to `high`, both included.
inline qsizetype between(std::mt19937_64& random, qsizetype low, qsizetype high)
{
    return low + below(random, high - low + 1);
}

} // namespace tovalen::test
