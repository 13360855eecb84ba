#include "app/Storyboard.h"

#include "account/LoginViewController.h"
#include "app/PushNoAnimationSegue.h"
#include "clicker/DetailViewController.h"
#include "courses/MasterViewController.h"
#include "toolkit/Application.h"

namespace kavro {

void registerTransitions(const ScreenContext& context, const AppConfiguration& configuration) {
  Application& app = context.application;
  // The screens keep their own copies of the context; the configuration outlives them.
  app.registerSegue("LoginSuccess", SegueKind::Push, [context, &configuration] {
    return std::make_shared<MasterViewController>(context, configuration);
  });
  // The server choice is a tester's screen before the sign-in screen; the sign-in screen
  // replaces it, so that it stays the first screen of the stack that the workspace's
  // positions count from.
  app.registerSegue("goLoginPage", SegueKind::ReplaceStack, [context, &configuration] {
    return std::make_shared<LoginViewController>(context, configuration);
  });
  // The live questions of a course: a tapped course row slides them in; a tab request of
  // another in-course screen reopens them at once.
  app.registerSegue("ShowClickerList", SegueKind::Push,
                    [context] { return std::make_shared<DetailViewController>(context); });
  registerPushNoAnimationSegue(app, "ShowClickerListNoAnimation", [context] {
    return std::make_shared<DetailViewController>(context);
  });
  // "GoChooseGroupingWay" and "GoMyGroupInfo" of the live question screen lead to the
  // grouping screens, which are not registered yet; until then performSegue finds no
  // transition and the screen stays as it is.
}

}  // namespace kavro
