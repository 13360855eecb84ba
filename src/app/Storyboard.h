#pragma once

#include "app/AppConfiguration.h"
#include "app/ScreenContext.h"

namespace kavro {

// The named transitions between the screens of the system, registered with the
// application: which screen each one builds and how it shows it.
void registerTransitions(const ScreenContext& context, const AppConfiguration& configuration);

}  // namespace kavro
