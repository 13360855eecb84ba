#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "service/Json.h"
#include "toolkit/Application.h"

namespace kavro {

class ScrollView;
class TextInput;

// What the automation interface needs from the shell around it.
class AutomationHost {
 public:
  virtual ~AutomationHost() = default;
  // Runs every task already posted to the main loop (and what those post).
  virtual void runPosted() = 0;
  // Lets `duration` pass: timers fall due, network replies arrive.
  virtual void runFor(std::chrono::milliseconds duration) = 0;
  // Moves the wall clock forward (what loginTime is compared with).
  virtual void advanceWallClock(std::chrono::milliseconds by) = 0;
  virtual bool screenshot(const std::string& path) = 0;
};

// The UI automation interface: one command per line in, one JSON object per line out,
// for driving the client the way a student uses it. See the README for the commands.
//
// A command is carried out, then every task already posted runs, then the answer is
// given. Time-based work only advances during wait and waitfor (and advance).
class Automation {
 public:
  Automation(Application& application, AutomationHost& host);

  // Carries out one command line and returns its answer (one line of JSON, no newline).
  // `quit` sets wantsQuit().
  std::string execute(std::string_view line);
  bool wantsQuit() const { return quit_; }

  // Views of the front screen that count as shown, in drawing order.
  std::vector<View*> shownViews() const;
  // The views a target names (see matching rules), in drawing order.
  std::vector<View*> match(std::string_view target) const;

 private:
  Json run(std::string_view command, std::string_view rest);
  Json tap(std::string_view target);
  Json type(std::string_view rest);
  Json pressReturn(std::string_view rest);
  Json pull(std::string_view rest);
  Json scroll(std::string_view rest);
  Json waitFor(std::string_view rest);
  Json dump() const;
  Json alertJson() const;
  Json viewJson(const View& view) const;
  View* findOne(std::string_view target, std::string& error) const;
  ScrollView* pullList() const;
  void bringIntoWindow(View& view);
  void drag(ScrollView& list, double dy, int steps);

  Application& app_;
  AutomationHost& host_;
  bool quit_ = false;
};

}  // namespace kavro
