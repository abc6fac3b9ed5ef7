/*
 * Hands out task indices from a shared atomic counter, so each index runs exactly once. The
 * calling thread works as well, so only workers - 1 extra threads start, and none at all when
 * count or workers is at most 1.
 */
#include "ParallelTasks.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

void runTasksInParallel (int count, int workers, const std::function<void (int)>& task)
{
    std::atomic<int> next { 0 };
    auto work = [&] {
        for (int i = next++; i < count; i = next++)
            task (i);
    };
    std::vector<std::thread> threads;
    for (int w = 1; w < std::max (1, std::min (workers, count)); ++w)
        threads.emplace_back (work);
    work();
    for (auto& thread : threads)
        thread.join();
}
