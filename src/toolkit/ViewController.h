#pragma once

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/AlertPresenter.h"
#include "toolkit/Animated.h"
#include "toolkit/View.h"
#include "toolkit/WeakViewPtr.h"

namespace kavro {

class Application;
class Localizer;
class NavigationController;
class TextMeasurer;
class ViewController;

// How a named transition shows its destination.
enum class SegueKind {
  Push,                  // onto the source's navigation stack, animated
  PushWithoutAnimation,  // onto the source's navigation stack at once
  Modal,                 // presented over everything, animated
  ReplaceStack,          // becomes the whole navigation stack, at once
};

// A named transition on its way: the screen it starts from and the one it builds.
struct Segue {
  std::string identifier;
  ViewController* source = nullptr;
  std::shared_ptr<ViewController> destination;
};

// One screen: it owns its root view, builds it on first use and hears of its appearance
// and disappearance in the phone's order. Screens are shared objects (a request in
// flight keeps its screen alive); the navigation stack and modal presentation hold them.
//
// The root view belongs to the screen until the screen is shown; then it sits in the
// window's tree (owned there), and returns to the screen when it leaves.
class ViewController : public std::enable_shared_from_this<ViewController> {
 public:
  explicit ViewController(Application& application) : application_(application) {}
  virtual ~ViewController();
  ViewController(const ViewController&) = delete;
  ViewController& operator=(const ViewController&) = delete;

  // The screen's class name, as automation lists it ("LoginViewController").
  virtual const char* className() const { return "ViewController"; }

  Application& application() const { return application_; }
  // The application's texts: tr("確定") is the shown text of a fixed text.
  std::string tr(std::string_view key) const;
  const Localizer& localizer() const;
  const TextMeasurer& textMeasurer() const;

  // The root view, loaded (loadView, then viewDidLoad) on first use.
  View* view();
  bool isViewLoaded() const { return view_ != nullptr; }

  // Makes the root view; the default is a white view of the whole screen. A screen that
  // makes its own calls setView.
  virtual void loadView();
  void setView(std::unique_ptr<View> view);
  virtual void viewDidLoad() {}
  virtual void viewWillAppear(bool /*animated*/) {}
  virtual void viewDidAppear(bool /*animated*/) {}
  virtual void viewWillDisappear(bool /*animated*/) {}
  virtual void viewDidDisappear(bool /*animated*/) {}
  // Whether the screen is between viewWillAppear and viewWillDisappear.
  bool isAppearing() const { return phase_ == Phase::Appearing || phase_ == Phase::Appeared; }

  // The navigation stack the screen is on, if any.
  NavigationController* navigationController() const;
  ViewController* parentViewController() const { return parent_; }

  // Modal presentation: the presented screen (often a NavigationController with its
  // own stack) covers the whole window until it is dismissed.
  void presentViewController(std::shared_ptr<ViewController> screen, Animated animated,
                             std::function<void()> completion = {});
  // Dismisses the screen this one presented or, if none, this screen itself.
  void dismissViewController(Animated animated, std::function<void()> completion = {});
  ViewController* presentedViewController() const { return presented_.get(); }
  ViewController* presentingViewController() const;

  // A named transition of the application's registry: builds the destination, lets
  // this screen hand values over in prepareForSegue, then pushes or presents it.
  bool performSegue(std::string_view identifier, const std::any& sender = {});
  virtual void prepareForSegue(Segue& /*segue*/, const std::any& /*sender*/) {}

  // Shows an alert through the application, queued behind any alert already open. The
  // request's own `on_dismiss`, if any, and then `on_dismiss` learn which button closed
  // it, but only while this screen lives: a screen closed or discarded while its alert
  // waits hears nothing, so both may use the screen freely. Texts are shown as given.
  void showAlert(AlertRequest request, std::function<void(int buttonIndex)> on_dismiss = {});

  // Containers forward appearance to the screen they show.
  virtual ViewController* shownChild() const { return nullptr; }

 protected:
  // Takes the root view out of the window's tree and back into the screen's hands.
  void reclaimView();
  // Puts the root view into `parent`'s tree.
  void attachView(View& parent, const Rect& frame);

 private:
  friend class NavigationController;
  friend class Application;
  // Appearance, once each, forwarded into containers.
  void beginAppearance(bool appearing, Animated animated);
  void endAppearance(bool appeared, Animated animated);

  enum class Phase { Disappeared, Appearing, Appeared, Disappearing };

  Application& application_;
  // The root view, owned by ownedView_ or by the window's tree; a window may go before
  // its screens, taking the view with it.
  WeakViewPtr<View> view_;
  std::unique_ptr<View> ownedView_;
  Phase phase_ = Phase::Disappeared;
  ViewController* parent_ = nullptr;
  ViewController* presenting_ = nullptr;
  std::shared_ptr<ViewController> presented_;
};

}  // namespace kavro
