#pragma once

#include "app/AppConfiguration.h"
#include "app/ScreenContext.h"

namespace kavro {

// Every named transition between the screens of the system, registered with the
// application: each subsystem registers the transitions that lead to its own screens.
void registerTransitions(const ScreenContext& context, const AppConfiguration& configuration);

}  // namespace kavro
