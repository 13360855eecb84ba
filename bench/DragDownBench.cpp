// kavro-bench-ui: the cost of one band update of the pull-to-refresh screen.
//
// A DragDownReloadViewController subclass is shown in an application, with its empty
// list as the tag-0 scrolling view. Each iteration moves the list's content offset, as a
// drag move does, which sends one scroll event and repositions the band, the figure,
// the disc, the icon and all 300 dots. The pull distance sweeps back and forth over
// -10 to 620 points in steps of 0.37, so every branch of the update is taken (nothing
// shown, the disc growing, the figure dropping in, the pause, the second growth, each
// dot's flight and the stretch after the last dot).
//
// The program replaces the global operator new to count allocations; the counter
// "allocs_per_update" must stay 0. The target is under 20 microseconds per update.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>
#include <optional>
#include <string>

#include "app/NavViewController.h"
#include "app/ScreenContext.h"
#include "ui/DragDownReloadViewController.h"

namespace {

std::atomic<std::size_t> gAllocations{0};

}  // namespace

// Out of line, like the deletes below, so that the compiler does not see malloc and free
// through inlining and warn that they do not match new and delete.
[[gnu::noinline]] void* operator new(std::size_t size) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
  std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}

namespace kavro {
namespace {

// Nothing is posted while the benchmark scrolls; the loop only has to exist.
class IdleMainLoop : public MainLoop {
 public:
  void post(Task) override {}
  TimerId postDelayed(std::chrono::milliseconds, Task) override { return ++next_; }
  void cancel(TimerId) override {}
  Date now() const override { return Date{}; }

 private:
  TimerId next_ = 0;
};

class EmptyKeyValueFile : public KeyValueFile {
 public:
  std::optional<std::string> read() override { return std::nullopt; }
  bool replace(const std::string&) override { return true; }
};

class UnusedHttpClient : public HttpClient {
 public:
  TransferId send(HttpRequest, std::shared_ptr<HttpReceiver>) override { return 0; }
  void cancel(TransferId) override {}
};

class BenchScreen : public DragDownReloadViewController {
 public:
  using DragDownReloadViewController::DragDownReloadViewController;
  void viewDidLoad() override {
    DragDownReloadViewController::viewDidLoad();
    list = view()->add<ScrollView>(contentFrame());
    list->setDelegate(this);
    setReloadList(*list);
  }
  void reloadAllContents() override {}
  ScrollView* list = nullptr;
};

void bandUpdate(benchmark::State& state) {
  IdleMainLoop loop;
  EmptyKeyValueFile file;
  SessionStore store(file);
  UnusedHttpClient http;
  Application app(loop);
  ScreenContext context{app, store, http, loop};
  auto screen = std::make_shared<BenchScreen>(context, TabScreenKind::LiveQuestions);
  app.setRootViewController(std::make_shared<NavViewController>(app, screen));
  ScrollView& list = *screen->list;

  double d = 0;
  double step = 0.37;
  const std::size_t before = gAllocations.load(std::memory_order_relaxed);
  for (auto _ : state) {
    list.setContentOffset({0, -d});
    d += step;
    if (d > 620 || d < -10) step = -step;
  }
  const std::size_t allocations = gAllocations.load(std::memory_order_relaxed) - before;
  state.counters["allocs_per_update"] =
      benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
  Rect band = screen->reloadBackgroundView()->frame();
  benchmark::DoNotOptimize(band);
}

BENCHMARK(bandUpdate)->Name("DragDown/BandUpdate300Dots")->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kavro

BENCHMARK_MAIN();
