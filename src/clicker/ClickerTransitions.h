#pragma once

#include "app/ScreenContext.h"

namespace kavro {

// The transitions that lead to the live questions of a course: "ShowClickerList" (a
// tapped course row slides them in) and "ShowClickerListNoAnimation" (a tab request of
// another in-course screen reopens them at once).
void registerClickerTransitions(const ScreenContext& context);

}  // namespace kavro
