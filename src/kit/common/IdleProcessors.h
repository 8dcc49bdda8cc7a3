#pragma once

namespace tovalen {

// How many threads a short burst of parallel work should use now, out of the
// processors this process may run on (its affinity, not the whole machine's).
//
// On an idle machine, one a processor. Other work that is ready to run takes
// processors away, but never more than half of them: the system shares a busy
// processor fairly among the threads that want it, so on a machine whose every
// processor is busy a few threads of ours still get several processors' worth of time
// between them, where one thread gets less than one. Threads beyond that half gain
// little, since the system stops them in the middle of their tasks, which holds up
// the ones that wait for their results.
int idleProcessors();

// The rule behind idleProcessors(): `allowed` processors this process may run on,
// `online` processors of the machine, `othersRunnable` threads of other work running
// or ready to run anywhere on it. Those others are taken to spread evenly over the
// machine, so a process held to some of its processors counts only their part.
int burstThreads(int allowed, int online, int othersRunnable);

// The threads for work that the caller asked `requested` threads for: that many, or
// for 0 idleProcessors(). With one, callers take their plain one-thread path, which
// costs nothing for handing work between threads.
int threadsFor(int requested);

} // namespace tovalen
