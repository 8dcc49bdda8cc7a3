#pragma once

#include "CanvasDifferential.h"

#include <QDeadlineTimer>
#include <functional>

namespace tovalen::test {

// A failing case cut down to fewer steps that still fail the same check.
struct ShrunkCase
{
    DifferentialCase testCase;
    Divergence divergence;
    int replays = 0;
    // The time ran out before no single step could be left out any more.
    bool unfinished = false;
};

using Replay = std::function<std::optional<Divergence>(const DifferentialCase&)>;

// Leaves out halves, quarters … and at last single steps of `failing`'s script,
// keeping each cut after which `replay` still finds the same check failing, and
// drops the steps after the failing one. Every try is a new replay; no try starts
// after `deadline`.
ShrunkCase shrink(const Replay& replay, const DifferentialCase& failing, const Divergence& divergence,
                  QDeadlineTimer deadline);

} // namespace tovalen::test
