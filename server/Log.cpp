/*
 * Writes timestamped log lines to standard error. Info lines are dropped while quiet is set, error
 * lines always go out, and a mutex keeps lines from concurrent threads whole.
 */
#include "server/Log.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>

#include "server/Clock.h"

namespace kavro::server {

namespace {

std::atomic<bool> gQuiet{false};
std::mutex gLogMutex;

void write(std::string_view level, std::string_view line) {
  // The line is built before taking the lock, so the lock covers only the write and flush.
  std::string text = Clock::nowText() + " " + std::string(level) + " " + std::string(line) + "\n";
  std::lock_guard lock(gLogMutex);
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

}  // namespace

void Log::info(std::string_view line) {
  if (!gQuiet.load(std::memory_order_relaxed)) write("info", line);
}

void Log::error(std::string_view line) {
  write("error", line);
}

void Log::setQuiet(bool quiet) {
  gQuiet.store(quiet, std::memory_order_relaxed);
}

}  // namespace kavro::server
