#pragma once

#include "app/AppConfiguration.h"
#include "app/ScreenContext.h"

namespace kavro {

// The transitions that lead to the course list: "LoginSuccess" (after signing in).
void registerCoursesTransitions(const ScreenContext& context,
                                const AppConfiguration& configuration);

}  // namespace kavro
