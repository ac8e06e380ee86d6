#pragma once
// Jobs shared out among a few threads: the calling one and helpers that are all
// joined before the call returns.
#include <cstddef>
#include <functional>

// Runs job(0) .. job(count - 1), each once, on up to `threads` threads in all.
// Where the system gives no more threads, those it gave (the caller's at least)
// do all the jobs. Jobs must not throw.
void RunJobs(size_t count, unsigned threads, const std::function<void(size_t job)>& job);

// The threads worth using on this machine, at most `most`.
unsigned ThreadsToUse(unsigned most);
