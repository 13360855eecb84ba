#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "support/ManualMainLoop.h"
#include "support/RecordingUrlOpener.h"
#include "toolkit/Application.h"
#include "toolkit/NavigationController.h"
#include "toolkit/ViewController.h"

namespace kavro::test {

// A screen that records its appearance calls into a shared log, as "Name.viewWillAppear".
class RecordingScreen : public ViewController {
 public:
  RecordingScreen(Application& app, std::string name, std::vector<std::string>* log)
      : ViewController(app), name_(std::move(name)), log_(log) {}
  const char* className() const override { return "RecordingScreen"; }
  const std::string& name() const { return name_; }

  void viewDidLoad() override { record("viewDidLoad"); }
  void viewWillAppear(bool) override {
    record("viewWillAppear");
    if (on_will_appear) on_will_appear();
  }
  void viewDidAppear(bool) override { record("viewDidAppear"); }
  void viewWillDisappear(bool) override { record("viewWillDisappear"); }
  void viewDidDisappear(bool) override { record("viewDidDisappear"); }

  std::function<void()> on_will_appear;

 private:
  void record(const char* what) {
    if (log_) log_->push_back(name_ + "." + what);
  }
  std::string name_;
  std::vector<std::string>* log_;
};

// Fails the running test when a screen asks for a transition nobody registered: a test
// that means to reach a screen that does not exist yet registers a named stand-in.
inline void failOnMissingTransitions(Application& app) {
  app.on_missing_segue = [](std::string_view identifier) {
    ADD_FAILURE() << "transition \"" << identifier << "\" was asked for but is not registered";
  };
}

// An application on a manual main loop, with a navigation stack as its root.
struct ToolkitFixture {
  ToolkitFixture() { failOnMissingTransitions(app); }

  ManualMainLoop loop;
  RecordingUrlOpener opener;
  Application app{loop, &opener};
  std::vector<std::string> log;

  std::shared_ptr<RecordingScreen> screen(std::string name) {
    return std::make_shared<RecordingScreen>(app, std::move(name), &log);
  }
  // A root navigation stack showing `first`.
  std::shared_ptr<NavigationController> showInNavigation(std::shared_ptr<ViewController> first) {
    auto nav = std::make_shared<NavigationController>(app, std::move(first));
    app.setRootViewController(nav);
    return nav;
  }
};

}  // namespace kavro::test
