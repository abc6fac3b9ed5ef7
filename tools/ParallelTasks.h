#pragma once

#include <functional>

// Runs task(0) .. task(count - 1) on `workers` threads, each taking the next index when it is free
// (so tasks listed first start first), and returns when all are done.
void runTasksInParallel (int count, int workers, const std::function<void (int)>& task);
