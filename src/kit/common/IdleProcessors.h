#pragma once

namespace tovalen {

// How many threads a short burst of parallel work should use now: the processors this
// process may run on, less those that other work keeps busy at this moment, and at
// least one. On a machine busy with other work, threads beyond the idle processors
// gain little and are stopped by the system in the middle of their tasks, which holds
// up the ones that wait for their results; fewer threads then do the work sooner.
int idleProcessors();

// The threads for work that the caller asked `requested` threads for: that many, or
// for 0 idleProcessors(). With one, callers take their plain one-thread path, which
// costs nothing for handing work between threads.
int threadsFor(int requested);

} // namespace tovalen
