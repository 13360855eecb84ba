// kavro-bench-shell: the shell's figures, side by side in one run.
//
//   ColdStart/Kavro      `kavro` started to its first painted frame (with --server at an
//                        address where nothing listens, so no embedded service starts)
//   ColdStart/BareWindow a bare Qt widget program opening an empty window (the floor)
//   ColdStart/BareWindowWithText  the same drawing one line of Chinese text: the cost of
//                        the CJK font alone, which every screen of the client pays
//   PaintGallery2x       painting one full screen of the gallery at 2x
//
// Both programs run under the offscreen platform, which paints into memory as a window
// system would. The client reports its resident memory at the first frame (counter
// rss_kb); the ratio of the two cold starts is the figure to watch (target under 1.5).

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "qt/ArtworkLibrary.h"
#include "qt/ArtworkPictureSource.h"
#include "qt/QtTextMeasurer.h"
#include "qt/ViewRenderer.h"
#include "shell/GalleryViewController.h"
#include "toolkit/Application.h"

extern char** environ;

namespace {

// Runs a program to its end; returns its exit status. Its standard error goes to
// `errorFile` (the client writes its resident memory there).
int runProgram(const std::vector<std::string>& arguments, const std::string& errorFile) {
  std::vector<char*> argv;
  for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

long residentKilobytes(const std::string& errorFile) {
  std::ifstream in(errorFile);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("kavro: first frame, resident ", 0) == 0) return std::atol(line.c_str() + 29);
  }
  return -1;
}

void ColdStartKavro(benchmark::State& state) {
  std::string errors = "/tmp/kavro-bench-shell.err";
  std::string data = "/tmp/kavro-bench-shell-data";
  long rss = -1;
  for (auto _ : state) {
    int status =
        runProgram({KAVRO_CLIENT, "--server", "http://127.0.0.1:9", "--data-dir", data}, errors);
    if (status != 0) state.SkipWithError("the client did not exit cleanly");
    rss = residentKilobytes(errors);
  }
  state.counters["rss_kb"] = static_cast<double>(rss);
}

void ColdStartBareWindow(benchmark::State& state) {
  for (auto _ : state) {
    if (runProgram({KAVRO_BARE_WINDOW}, "/dev/null") != 0)
      state.SkipWithError("the bare window failed");
  }
}

void ColdStartBareWindowWithText(benchmark::State& state) {
  for (auto _ : state) {
    if (runProgram({KAVRO_BARE_WINDOW, "--text"}, "/dev/null") != 0)
      state.SkipWithError("the bare window failed");
  }
}

// A window showing the gallery (every control and every picture), as the shell holds it.
struct GalleryScene {
  struct Loop : kavro::MainLoop {
    void post(Task) override {}
    TimerId postDelayed(std::chrono::milliseconds, Task) override { return 0; }
    void cancel(TimerId) override {}
    kavro::Date now() const override { return kavro::Date{}; }
  } loop;
  kavro::Application app{loop};
  kavro::ArtworkLibrary artwork;
  kavro::ArtworkPictureSource pictures{artwork};
  kavro::ViewRenderer renderer{pictures};
  GalleryScene() {
    app.setRootViewController(std::make_shared<kavro::GalleryViewController>(app, artwork.names()));
    renderer.renderWindow(app, 2, loop.now());  // artwork rendered once, as on screen
  }
};

void PaintGallery2x(benchmark::State& state) {
  GalleryScene scene;
  for (auto _ : state) {
    QImage frame = scene.renderer.renderWindow(scene.app, 2, scene.loop.now());
    benchmark::DoNotOptimize(frame.constBits());
  }
}

// What the canvas does every 16 ms while nothing moves: the digest of everything it would
// draw, to decide whether to paint at all.
void SceneStateGallery(benchmark::State& state) {
  GalleryScene scene;
  for (auto _ : state) {
    kavro::ViewRenderer::SceneState now = scene.renderer.sceneState(scene.app, scene.loop.now());
    benchmark::DoNotOptimize(now.digest);
  }
}

}  // namespace

BENCHMARK(ColdStartKavro)->Name("ColdStart/Kavro")->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(ColdStartBareWindow)
    ->Name("ColdStart/BareWindow")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK(ColdStartBareWindowWithText)
    ->Name("ColdStart/BareWindowWithText")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK(PaintGallery2x)->Unit(benchmark::kMillisecond);
BENCHMARK(SceneStateGallery)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("KAVRO_EXIT_AFTER_FIRST_FRAME", "1", 1);
  QApplication qt(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
