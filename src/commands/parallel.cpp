/*
 * Shares jobs out through one atomic counter: each thread takes the next number until none are
 * left, so a long job delays only the thread running it. The caller works too, then joins the
 * helpers.
 */
#include "commands/parallel.h"

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

void RunJobs(size_t count, unsigned threads, const std::function<void(size_t job)>& job) {
    std::atomic<size_t> next{0};
    const auto work = [&] {
        for (size_t j = next.fetch_add(1); j < count; j = next.fetch_add(1)) job(j);
    };
    std::vector<std::thread> helpers;
    const size_t wanted = std::min<size_t>(threads, count);
    helpers.reserve(wanted);
    // Counts from 1 because the caller is one of the wanted threads.
    for (size_t h = 1; h < wanted; ++h) {
        try {
            helpers.emplace_back(work);
        } catch (const std::system_error&) {
            break;  // the threads running take the jobs left
        }
    }
    work();
    for (std::thread& helper : helpers) helper.join();
}

unsigned ThreadsToUse(unsigned most) {
    // The hardware count may be 0 when unknown; the clamp makes that 1.
    return std::clamp(std::thread::hardware_concurrency(), 1u, std::max(most, 1u));
}
