#pragma once

#include <functional>

namespace tovalen {

// One thread that lasts as long as the process and runs the work handed to it, one
// piece at a time, while the caller waits. Transfer programs are started from here:
// a child's parent-death signal (ChildProcess) follows the thread that started it,
// not the process, and the threads that run publishes and connection tests come and
// go while the application runs. Every signal is blocked on this thread, so that no
// handler of the application runs in a child between its start and its exec.
namespace SpawningThread {

// Runs the work on that thread and returns once it has run. The work must not throw.
void run(const std::function<void()>& work);

} // namespace SpawningThread

} // namespace tovalen
