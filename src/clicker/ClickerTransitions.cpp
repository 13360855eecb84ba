/*
 * Registers two transitions that each build a fresh DetailViewController holding a copy of the
 * screen context: one pushed with the normal animation, one pushed without any.
 */
#include "clicker/ClickerTransitions.h"

#include "app/PushNoAnimationSegue.h"
#include "clicker/DetailViewController.h"
#include "toolkit/Application.h"

namespace kavro {

void registerClickerTransitions(const ScreenContext& context) {
  Application& app = context.application;
  app.registerSegue("ShowClickerList", SegueKind::Push,
                    [context] { return std::make_shared<DetailViewController>(context); });
  registerPushNoAnimationSegue(app, "ShowClickerListNoAnimation", [context] {
    return std::make_shared<DetailViewController>(context);
  });
}

}  // namespace kavro
