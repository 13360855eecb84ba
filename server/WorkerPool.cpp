/*
 * Implements a task queue that grows on demand. enqueue appends a job under the mutex and spawns a
 * worker whenever queued jobs outnumber idle workers, up to the limit. Each worker counts itself
 * idle while it waits on the condition variable, runs a job outside the lock, and logs any
 * exception so the thread survives. shutdown sets the stop flag, wakes every worker and joins
 * them. Workers drain the remaining jobs before they exit.
 */
#include "server/WorkerPool.h"

#include "server/Log.h"

namespace kavro::server {

WorkerPool::WorkerPool(std::size_t initialWorkers, std::size_t maxWorkers)
    : maxWorkers_(std::max<std::size_t>(1, maxWorkers)) {
  std::lock_guard lock(mutex_);
  // Both counts are capped: asking for 8 initial workers with a maximum of 4 starts 4.
  for (std::size_t i = 0; i < std::min(initialWorkers, maxWorkers_); ++i) spawn();
}

WorkerPool::~WorkerPool() {
  shutdown();
}

void WorkerPool::spawn() {
  workers_.emplace_back([this] { work(); });
}

void WorkerPool::enqueue(std::function<void()> job) {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    jobs_.push_back(std::move(job));
    // With 3 queued jobs, 2 idle workers and room left under the limit, one thread is added.
    if (jobs_.size() > idle_ && workers_.size() < maxWorkers_) spawn();
  }
  ready_.notify_one();
}

void WorkerPool::shutdown() {
  std::vector<std::thread> workers;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    // The threads are swapped out under the lock and joined after it is released, so workers can
    // still take the mutex to finish their jobs.
    workers.swap(workers_);
  }
  ready_.notify_all();
  for (auto& worker : workers) worker.join();
}

std::size_t WorkerPool::workerCount() {
  std::lock_guard lock(mutex_);
  return workers_.size();
}

void WorkerPool::work() {
  while (true) {
    std::function<void()> job;
    {
      std::unique_lock lock(mutex_);
      ++idle_;
      ready_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      --idle_;
      if (jobs_.empty()) return;  // stopping, and nothing left to do
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    try {
      job();
    } catch (const std::exception& e) {
      Log::error(std::string("worker: ") + e.what());
    } catch (...) {
      Log::error("worker: unknown failure");
    }
  }
}

}  // namespace kavro::server
