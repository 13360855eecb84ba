#include "courses/CoursesTransitions.h"

#include "courses/MasterViewController.h"
#include "toolkit/Application.h"

namespace kavro {

void registerCoursesTransitions(const ScreenContext& context,
                                const AppConfiguration& configuration) {
  // The screen keeps its own copy of the context; the configuration outlives it.
  context.application.registerSegue("LoginSuccess", SegueKind::Push, [context, &configuration] {
    return std::make_shared<MasterViewController>(context, configuration);
  });
}

}  // namespace kavro
