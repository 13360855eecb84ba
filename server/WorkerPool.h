#pragma once

#include <httplib.h>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace kavro::server {

// The HTTP library's task queue, sized for a classroom. The library gives each
// connection to one worker for as long as the client keeps it alive, so a fixed pool
// smaller than the number of students would leave the rest waiting for a keep-alive to
// time out. This pool starts small and adds a worker whenever every worker is busy, up
// to `maxWorkers`; workers stay until shutdown.
class WorkerPool : public httplib::TaskQueue {
 public:
  WorkerPool(std::size_t initialWorkers, std::size_t maxWorkers);
  ~WorkerPool() override;

  void enqueue(std::function<void()> job) override;
  void shutdown() override;

  std::size_t workerCount();

 private:
  void spawn();
  void work();

  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::function<void()>> jobs_;
  std::vector<std::thread> workers_;
  std::size_t idle_ = 0;
  std::size_t maxWorkers_;
  bool stopping_ = false;
};

}  // namespace kavro::server
