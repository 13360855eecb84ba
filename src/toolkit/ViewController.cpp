/*
 * Implements a screen's root-view ownership, appearance phases, modal presentation, alerts and
 * named transitions. The root view is reached through view_, a weak pointer, while ownedView_ owns
 * it until attachView moves it into a parent's tree and reclaimView takes it back; a destroyed
 * tree leaves view_ null, so view() builds a new root. beginAppearance and endAppearance move
 * phase_ forward and then pass the same call to shownChild(). Presentation links presented_ and
 * presenting_ in both directions, and dismissal clears them only in the completion handed to the
 * application.
 */
#include "toolkit/ViewController.h"

#include "toolkit/Application.h"
#include "toolkit/NavigationController.h"
#include "toolkit/Window.h"

namespace kavro {

ViewController::~ViewController() {
  // A screen that dies while its view is in the window's tree takes the view with it,
  // unless the tree (a window closed before its screens) has already destroyed it.
  if (View* root = view_.get(); root && !ownedView_) root->removeFromSuperview();
}

View* ViewController::view() {
  // A root view destroyed with its tree reads as nullptr: the screen builds a new one.
  if (!view_) {
    loadView();
    // An override of loadView that never calls setView leaves view_ empty; this full-screen
    // fallback, which has no white background, keeps view() from handing back nullptr, and
    // viewDidLoad runs after either path.
    if (!view_) setView(std::make_unique<View>(Rect({0, 0}, Window::kScreenSize)));
    viewDidLoad();
  }
  return view_.get();
}

void ViewController::loadView() {
  auto root = std::make_unique<View>(Rect({0, 0}, Window::kScreenSize));
  root->setBackgroundColor(Color::white());
  setView(std::move(root));
}

void ViewController::setView(std::unique_ptr<View> view) {
  // A previous root that sits in a tree is pulled out, and because the ownership handed back is
  // dropped, it is destroyed; a previous owned root is destroyed when ownedView_ is replaced.
  if (View* root = view_.get(); root && !ownedView_) root->removeFromSuperview();
  ownedView_ = std::move(view);
  view_ = ownedView_.get();
}

void ViewController::attachView(View& parent, const Rect& frame) {
  // view() loads the root first if needed, so an empty ownedView_ afterwards means the root is
  // already in a tree, and its frame is left unchanged.
  View* root = view();
  if (!ownedView_) return;  // already in a tree
  root->setFrame(frame);
  parent.addSubview(std::move(ownedView_));
}

void ViewController::reclaimView() {
  // Only a root that sits in a tree is taken back; an owned root or a destroyed one leaves
  // ownedView_ unchanged.
  if (View* root = view_.get(); root && !ownedView_) ownedView_ = root->removeFromSuperview();
}

NavigationController* ViewController::navigationController() const {
  // The walk starts at the parent rather than at this screen, so a NavigationController never
  // finds itself, and the nearest NavigationController ancestor wins.
  for (ViewController* p = parent_; p; p = p->parent_) {
    if (auto* nav = dynamic_cast<NavigationController*>(p)) return nav;
  }
  return nullptr;
}

void ViewController::beginAppearance(bool appearing, Animated animated) {
  if (appearing) {
    // A repeated call in the same direction returns here before reaching the child, so each hook
    // fires once per transition, and the container hears it before the screen it shows.
    if (phase_ == Phase::Appearing || phase_ == Phase::Appeared) return;
    phase_ = Phase::Appearing;
    viewWillAppear(animated == Animated::Yes);
  } else {
    if (phase_ == Phase::Disappearing || phase_ == Phase::Disappeared) return;
    phase_ = Phase::Disappearing;
    viewWillDisappear(animated == Animated::Yes);
  }
  if (ViewController* child = shownChild()) child->beginAppearance(appearing, animated);
}

void ViewController::endAppearance(bool appeared, Animated animated) {
  if (appeared) {
    // Only a screen in the matching will-phase completes; an endAppearance with no beginAppearance
    // before it does nothing and is not forwarded to the child either.
    if (phase_ != Phase::Appearing) return;
    phase_ = Phase::Appeared;
    viewDidAppear(animated == Animated::Yes);
  } else {
    if (phase_ != Phase::Disappearing) return;
    phase_ = Phase::Disappeared;
    viewDidDisappear(animated == Animated::Yes);
  }
  if (ViewController* child = shownChild()) child->endAppearance(appeared, animated);
}

void ViewController::presentViewController(std::shared_ptr<ViewController> screen,
                                           Animated animated, std::function<void()> completion) {
  // A null screen, or a second presentation while this screen already presents one, is ignored,
  // and completion is not called.
  if (!screen || presented_) return;
  presented_ = screen;
  screen->presenting_ = this;
  application_.presentModal(std::move(screen), animated, std::move(completion));
}

ViewController* ViewController::presentingViewController() const {
  // A screen inside a presented container is presented by the container's presenter.
  for (const ViewController* v = this; v; v = v->parent_) {
    // Example: a screen pushed onto a presented NavigationController has no presenting_ of its
    // own, so the walk reaches the container, whose presenting_ is the screen that presented it.
    if (v->presenting_) return v->presenting_;
  }
  return nullptr;
}

void ViewController::dismissViewController(Animated animated, std::function<void()> completion) {
  // A screen that presented something dismisses that screen; otherwise it dismisses the
  // presentation it belongs to, found through presentingViewController.
  ViewController* presenter = presented_ ? this : presentingViewController();
  if (!presenter || !presenter->presented_) return;
  std::shared_ptr<ViewController> screen = presenter->presented_;
  application_.dismissModal(screen, animated,
                            [presenter = presenter->weak_from_this(), screen, completion] {
                              if (auto p = presenter.lock()) {
                                if (p->presented_ == screen) p->presented_.reset();
                              }
                              screen->presenting_ = nullptr;
                              if (completion) completion();
                            });
}

void ViewController::showAlert(AlertRequest request, std::function<void(int)> on_dismiss) {
  // With no callback on either side the request goes through unchanged; otherwise both callbacks
  // are wrapped in one that first checks that the screen still lives.
  if (request.on_dismiss || on_dismiss) {
    request.on_dismiss = [weak = weak_from_this(), own = std::move(request.on_dismiss),
                          then = std::move(on_dismiss)](int buttonIndex) {
      // Held for the length of the calls, so that the first cannot end the screen under
      // the second.
      std::shared_ptr<ViewController> screen = weak.lock();
      if (!screen) return;
      if (own) own(buttonIndex);
      if (then) then(buttonIndex);
    };
  }
  application_.showAlert(std::move(request));
}

std::string ViewController::tr(std::string_view key) const {
  return application_.tr(key);
}

const Localizer& ViewController::localizer() const {
  return application_.localizer();
}

const TextMeasurer& ViewController::textMeasurer() const {
  return application_.textMeasurer();
}

bool ViewController::performSegue(std::string_view identifier, const std::any& sender) {
  const Application::SegueEntry* entry = application_.segue(identifier);
  if (!entry) {
    // An unknown identifier is reported to the application, and the screen stays where it is.
    application_.reportMissingSegue(identifier);
    return false;
  }
  Segue segue{std::string(identifier), this, entry->factory()};
  // A factory that builds nothing ends the transition before prepareForSegue is called.
  if (!segue.destination) return false;
  prepareForSegue(segue, sender);
  // The push kinds and ReplaceStack need a navigation stack above this screen and return false
  // without one, even though prepareForSegue has already run; Modal needs no stack.
  switch (entry->kind) {
    case SegueKind::Push:
    case SegueKind::PushWithoutAnimation:
      if (NavigationController* nav = navigationController()) {
        nav->pushViewController(segue.destination,
                                entry->kind == SegueKind::Push ? Animated::Yes : Animated::No);
        return true;
      }
      return false;
    case SegueKind::Modal:
      presentViewController(segue.destination, Animated::Yes);
      return true;
    case SegueKind::ReplaceStack:
      if (NavigationController* nav = navigationController()) {
        // The destination becomes the only screen on the stack, without animation.
        nav->setViewControllers({segue.destination}, Animated::No);
        return true;
      }
      return false;
  }
  return false;
}

}  // namespace kavro
