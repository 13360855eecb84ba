#include "account/AccountTransitions.h"

#include "account/LoginViewController.h"
#include "toolkit/Application.h"

namespace kavro {

void registerAccountTransitions(const ScreenContext& context,
                                const AppConfiguration& configuration) {
  // The server choice is a tester's screen before the sign-in screen; the sign-in screen
  // replaces it, so that it stays the first screen of the stack that the workspace's
  // positions count from. The screen keeps its own copy of the context; the
  // configuration outlives it.
  context.application.registerSegue(
      "goLoginPage", SegueKind::ReplaceStack, [context, &configuration] {
        return std::make_shared<LoginViewController>(context, configuration);
      });
}

}  // namespace kavro
