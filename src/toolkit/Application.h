#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/AlertPresenter.h"
#include "platform/Localizer.h"
#include "platform/MainLoop.h"
#include "platform/TextMeasurer.h"
#include "platform/UrlOpener.h"
#include "toolkit/Signal.h"
#include "toolkit/TextDefaults.h"
#include "toolkit/ViewController.h"
#include "toolkit/WeakViewPtr.h"
#include "toolkit/Window.h"

namespace kavro {

class GestureRecognizer;
class ScrollView;
class TextInput;

enum class StatusBarStyle { Default, LightContent };

// The application as the screens see it: the window with its navigation stack and
// modal screens, the alerts (one shown at a time, in the order asked for), the named
// transitions, the life-cycle and keyboard notices, the icon badge, the status bar,
// opening URLs, and the touch dispatch that the shell (or a test) drives.
class Application : public AlertPresenter {
 public:
  // The phone's keyboard: 216 points high at the bottom of the 568-point screen.
  static constexpr double kKeyboardHeight = 216;
  static Rect keyboardFrame() {
    return {0, Window::kScreenSize.height - kKeyboardHeight, Window::kScreenSize.width,
            kKeyboardHeight};
  }

  explicit Application(MainLoop& loop, UrlOpener* urlOpener = nullptr);
  ~Application() override;
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  MainLoop& mainLoop() const { return loop_; }
  Window& window() { return *window_; }

  // --- Screens ---
  void setRootViewController(std::shared_ptr<ViewController> root);
  ViewController* rootViewController() const { return root_.get(); }
  // The top-level screen that is shown: the last modal one, else the root.
  ViewController* topLevelViewController() const;
  // The screen in front: the top-level screen, followed down through its containers.
  ViewController* frontViewController() const;
  // Every screen shown or stacked, from the bottom: the root's stack, then each modal
  // screen's stack.
  std::vector<ViewController*> screenStack() const;

  // --- Named transitions ---
  struct SegueEntry {
    SegueKind kind;
    std::function<std::shared_ptr<ViewController>()> factory;
  };
  void registerSegue(std::string identifier, SegueKind kind,
                     std::function<std::shared_ptr<ViewController>()> factory);
  const SegueEntry* segue(std::string_view identifier) const;
  // Told of every transition a screen asks for that nobody registered; the screen then
  // stays as it is. The shell logs these, the tests fail on them.
  std::function<void(std::string_view identifier)> on_missing_segue;
  void reportMissingSegue(std::string_view identifier) const {
    if (on_missing_segue) on_missing_segue(identifier);
  }

  // --- Texts ---
  // The lookup of the fixed texts (nullptr: the keys are shown as they are) and the
  // measurer labels size themselves with (nullptr: the estimate). Both outlive the
  // application. The references handed out stay valid for the application's life and
  // always reach what is installed at the time, so that code may keep them.
  void setLocalizer(const Localizer* localizer) { localizer_.installed = localizer; }
  const Localizer& localizer() const { return localizer_; }
  // The shown text of a fixed text: tr("確定").
  std::string tr(std::string_view key) const { return localizer_.localizedString(key); }
  void setTextMeasurer(const TextMeasurer* measurer) { measurer_.installed = measurer; }
  const TextMeasurer& textMeasurer() const { return measurer_; }

  // --- Alerts ---
  void showAlert(AlertRequest alert) override;
  // The alert on screen, if any.
  const AlertRequest* shownAlert() const { return alerts_.empty() ? nullptr : &alerts_.front(); }
  std::size_t alertCount() const { return alerts_.size(); }
  // Closes the shown alert with the button at `buttonIndex`, tells its owner, then shows
  // the next one. False when no alert is shown or the index names no button.
  bool dismissAlert(int buttonIndex);

  // --- Life cycle ---
  // The application delegate's part of "became active", run before the listeners.
  std::function<void()> on_did_become_active;
  Subscription subscribeBecameActive(std::function<void()> listener) {
    return becameActive_.subscribe(std::move(listener));
  }
  void didBecomeActive();
  // The application delegate's parts of "will resign active" (the application stops
  // being the one in front: another window has the focus, or it is hidden or suspended)
  // and "will terminate" (the process is about to end). The shell calls them.
  std::function<void()> on_will_resign_active;
  void willResignActive() {
    if (on_will_resign_active) on_will_resign_active();
  }
  std::function<void()> on_will_terminate;
  void willTerminate() {
    if (on_will_terminate) on_will_terminate();
  }

  // --- Keyboard and text input ---
  Subscription subscribeKeyboardWillShow(std::function<void(Rect)> listener) {
    return keyboardWillShow_.subscribe(std::move(listener));
  }
  Subscription subscribeKeyboardWillHide(std::function<void()> listener) {
    return keyboardWillHide_.subscribe(std::move(listener));
  }
  TextInput* firstResponder() const { return firstResponder_.get(); }
  // Makes `input` the first responder (nullptr: none), ending the editing of the one
  // before. The keyboard notices go out accordingly.
  bool setFirstResponder(TextInput* input);
  void endEditing() { setFirstResponder(nullptr); }

  // --- System ---
  int iconBadgeNumber() const { return badge_; }
  void setIconBadgeNumber(int number) { badge_ = number; }
  StatusBarStyle statusBarStyle() const { return statusBarStyle_; }
  void setStatusBarStyle(StatusBarStyle style) { statusBarStyle_ = style; }
  bool openURL(const std::string& url);

  // --- Touches, in window points ---
  void touchBegan(Point location);
  void touchMoved(Point location);
  void touchEnded(Point location);
  void touchCancelled();
  // A tap: down and up at the same place.
  void tap(Point location) {
    touchBegan(location);
    touchEnded(location);
  }
  bool isTouching() const { return touch_.active; }

 private:
  friend class ViewController;
  void presentModal(std::shared_ptr<ViewController> screen, Animated animated,
                    std::function<void()> completion);
  void dismissModal(std::shared_ptr<ViewController> screen, Animated animated,
                    std::function<void()> completion);
  void afterDelay(Animated animated, std::function<void()> work);

  // A touch in progress: the views it concerns may go while the finger is down.
  struct TouchState {
    bool active = false;
    Point start;
    WeakViewPtr<View> view;
    // Each tied to the view it is attached to.
    std::vector<WeakViewPtr<GestureRecognizer>> recognizers;
    WeakViewPtr<ScrollView> scrollView;
    bool scrolling = false;
  };
  Touch makeTouch(Point location) const { return {location, loop_.now()}; }
  void cancelTouchInView();

  class InstalledLocalizer : public Localizer {
   public:
    std::string localizedString(std::string_view key) const override {
      return installed ? installed->localizedString(key) : std::string(key);
    }
    const Localizer* installed = nullptr;
  };
  class InstalledTextMeasurer : public TextMeasurer {
   public:
    Size measure(std::string_view text, const Font& font, double maxWidth, int maxLines,
                 double lineSpacing) const override {
      return (installed ? *installed : estimate)
          .measure(text, font, maxWidth, maxLines, lineSpacing);
    }
    const TextMeasurer* installed = nullptr;
    EstimatingTextMeasurer estimate;
  };

  MainLoop& loop_;
  UrlOpener* urlOpener_;
  InstalledLocalizer localizer_;
  InstalledTextMeasurer measurer_;
  std::unique_ptr<Window> window_;
  std::shared_ptr<ViewController> root_;
  std::vector<std::shared_ptr<ViewController>> modals_;
  std::map<std::string, SegueEntry, std::less<>> segues_;
  std::deque<AlertRequest> alerts_;
  Signal<> becameActive_;
  Signal<Rect> keyboardWillShow_;
  Signal<> keyboardWillHide_;
  WeakViewPtr<TextInput> firstResponder_;
  int badge_ = 0;
  StatusBarStyle statusBarStyle_ = StatusBarStyle::Default;
  TouchState touch_;
  std::shared_ptr<char> lifetime_ = std::make_shared<char>(0);
};

}  // namespace kavro
