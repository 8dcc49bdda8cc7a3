#include "DifferentialShrinker.h"

namespace tovalen::test {

namespace {

// The steps up to the one after which the divergence was found; a divergence in
// the final save keeps them all.
KeyScript upToFailure(const KeyScript& steps, const Divergence& divergence)
{
    return steps.mid(0, std::clamp<qsizetype>(divergence.step + 1, 0, steps.size()));
}

} // namespace

ShrunkCase shrink(const Replay& replay, const DifferentialCase& failing, const Divergence& divergence,
                  QDeadlineTimer deadline)
{
    ShrunkCase result{failing, divergence};
    result.testCase.steps = upToFailure(failing.steps, divergence);
    const auto tryWithout = [&](qsizetype from, qsizetype count) {
        DifferentialCase candidate = result.testCase;
        candidate.steps.remove(from, count);
        ++result.replays;
        const std::optional<Divergence> found = replay(candidate);
        if (!found || found->check != divergence.check)
            return false;
        candidate.steps = upToFailure(candidate.steps, *found);
        result.testCase = candidate;
        result.divergence = *found;
        return true;
    };
    qsizetype chunk = std::max<qsizetype>(result.testCase.steps.size() / 2, 1);
    while (true) {
        bool shrank = false;
        // From the end, where steps that the failure does not need are most often.
        for (qsizetype from = result.testCase.steps.size() - chunk; from + chunk > 0;) {
            if (deadline.hasExpired()) {
                result.unfinished = true;
                return result;
            }
            const qsizetype start = std::max<qsizetype>(from, 0);
            const qsizetype count = std::min(chunk, result.testCase.steps.size() - start);
            if (count > 0 && tryWithout(start, count))
                shrank = true;
            from = std::min(from, result.testCase.steps.size()) - chunk;
        }
        if (chunk == 1 && !shrank)
            break;
        if (!shrank || chunk > 1)
            chunk = std::max<qsizetype>(chunk / 2, 1);
    }
    return result;
}

} // namespace tovalen::test
