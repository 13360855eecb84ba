#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "toolkit/Application.h"

namespace kavro {

// Registers the named transition `identifier` as one that pushes the screen `factory`
// builds onto the source's navigation stack without animation, as
// "ShowClickerListNoAnimation" does when the course list reopens a tab.
inline void registerPushNoAnimationSegue(Application& application, std::string identifier,
                                         std::function<std::shared_ptr<ViewController>()> factory) {
  application.registerSegue(std::move(identifier), SegueKind::PushWithoutAnimation,
                            std::move(factory));
}

}  // namespace kavro
