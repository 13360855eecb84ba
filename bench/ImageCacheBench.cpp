// kavro-bench-image-cache: looking a picture's name up in the picture cache.
//
// The cache directory is a real directory under the system's temporary directory, filled
// with N empty files named like the service's avatars ("<id>.png"), read through a small
// std::filesystem implementation of the platform's file system. Figures for N = 100,
// 1 000 and 10 000:
//
//   BM_LookUp           contains() of a name, hits and misses alternating, once the index
//                       is loaded. Target: under 5 microseconds, the same for every N.
//   BM_FirstLookUp      a new cache's first look-up, which lists the directory once.
//   BM_ListingEachTime  what a look-up cost when the directory was listed every time (the
//                       client's earlier way), for comparison.
//
// The counter "listings" is the number of directory listings per look-up.

#include <benchmark/benchmark.h>

#include <unistd.h>
#include <cstdio>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/ImageCodec.h"
#include "ui/ImageCache.h"

namespace kavro {
namespace {

namespace fs = std::filesystem;

class DirectoryFileSystem : public FileSystem {
 public:
  explicit DirectoryFileSystem(std::string caches) : caches_(std::move(caches)) {}
  std::string cachesDirectory() override { return caches_; }
  bool createDirectory(const std::string& path) override {
    std::error_code error;
    fs::create_directories(path, error);
    return !error;
  }
  std::optional<std::vector<std::string>> list(const std::string& directory) override {
    ++listings;
    std::error_code error;
    fs::directory_iterator entries(directory, error);
    if (error) return std::nullopt;
    std::vector<std::string> names;
    for (const auto& entry : entries) names.push_back(entry.path().filename().string());
    return names;
  }
  std::optional<std::string> read(const std::string& path) override {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  bool write(const std::string& path, const std::string& content) override {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    return static_cast<bool>(out << content);
  }
  bool exists(const std::string& path) override { return fs::exists(path); }

  long long listings = 0;

 private:
  std::string caches_;
};

// Look-ups decode nothing.
class NoCodec : public ImageCodec {
 public:
  ImagePtr decode(std::string_view, long long) const override { return nullptr; }
  std::optional<std::string> encodePng(const Image&) const override { return std::nullopt; }
  ImagePtr scaled(const Image&, int, int) const override { return nullptr; }
  ImagePtr upright(const Image&, ImageOrientation) const override { return nullptr; }
};

std::string nameOf(long long id) {
  return std::to_string(100000 + id) + ".png";
}

// One caches directory per N, made on first use and removed at exit.
const std::string& cachesWith(long long count) {
  static std::map<long long, std::string> made;
  static struct Cleanup {
    ~Cleanup() {
      for (const auto& [n, path] : made) {
        std::error_code error;
        fs::remove_all(path, error);
      }
    }
  } cleanup;
  auto found = made.find(count);
  if (found != made.end()) return found->second;
  fs::path root =
      fs::temp_directory_path() /
      ("kavro-image-cache-bench-" + std::to_string(::getpid()) + "-" + std::to_string(count));
  fs::create_directories(root / ImageCache::kDirectoryName);
  for (long long id = 0; id < count; ++id) {
    std::ofstream(root / ImageCache::kDirectoryName / nameOf(id));
  }
  return made[count] = root.string();
}

// Half the names asked for are cached, half are not.
std::vector<std::string> queries(long long count) {
  std::vector<std::string> names;
  for (long long i = 0; i < 1024; ++i) {
    names.push_back(i % 2 == 0 ? nameOf((i * 7919) % count) : nameOf(count + i));
  }
  return names;
}

void BM_LookUp(benchmark::State& state) {
  DirectoryFileSystem files(cachesWith(state.range(0)));
  NoCodec codec;
  ImageCache cache(files, codec);
  std::vector<std::string> names = queries(state.range(0));
  if (cache.size() != static_cast<std::size_t>(state.range(0))) {
    state.SkipWithError("the cache directory does not hold the files made for it");
    return;
  }
  std::size_t i = 0;
  long long hits = 0;
  for (auto _ : state) {
    hits += cache.contains(names[i++ & 1023]) ? 1 : 0;
  }
  benchmark::DoNotOptimize(hits);
  state.counters["listings"] =
      benchmark::Counter(static_cast<double>(files.listings), benchmark::Counter::kAvgIterations);
  if (hits * 2 != static_cast<long long>(state.iterations()) &&
      hits * 2 != static_cast<long long>(state.iterations()) + 1) {
    state.SkipWithError("half of the names should have been found");
  }
}
BENCHMARK(BM_LookUp)->Arg(100)->Arg(1000)->Arg(10000);

void BM_FirstLookUp(benchmark::State& state) {
  DirectoryFileSystem files(cachesWith(state.range(0)));
  NoCodec codec;
  const std::string name = nameOf(state.range(0) / 2);
  for (auto _ : state) {
    ImageCache cache(files, codec);
    benchmark::DoNotOptimize(cache.contains(name));
  }
  state.counters["listings"] =
      benchmark::Counter(static_cast<double>(files.listings), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FirstLookUp)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_ListingEachTime(benchmark::State& state) {
  DirectoryFileSystem files(cachesWith(state.range(0)));
  const std::string directory = cachesWith(state.range(0)) + "/" + ImageCache::kDirectoryName;
  const std::string name = nameOf(state.range(0) / 2);
  for (auto _ : state) {
    auto names = files.list(directory);
    bool found = false;
    for (const auto& entry : *names) found = found || entry == name;
    benchmark::DoNotOptimize(found);
  }
  state.counters["listings"] =
      benchmark::Counter(static_cast<double>(files.listings), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ListingEachTime)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kavro

BENCHMARK_MAIN();
