#pragma once

#include "app/AppConfiguration.h"
#include "app/ScreenContext.h"

namespace kavro {

// The transitions that lead to the account screens: "goLoginPage" (the sign-in screen
// replacing the server choice).
void registerAccountTransitions(const ScreenContext& context,
                                const AppConfiguration& configuration);

}  // namespace kavro
