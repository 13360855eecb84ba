#include "storyboard/Storyboard.h"

#include "account/AccountTransitions.h"
#include "clicker/ClickerTransitions.h"
#include "courses/CoursesTransitions.h"

namespace kavro {

void registerTransitions(const ScreenContext& context, const AppConfiguration& configuration) {
  registerAccountTransitions(context, configuration);
  registerCoursesTransitions(context, configuration);
  registerClickerTransitions(context);
  // Not registered yet, because their screens are not built yet: the tab buttons'
  // "ShowAttendance", "ShowHistory", "ShowAsk" and "ShowForum", and the live question
  // screen's "GoChooseGroupingWay" and "GoMyGroupInfo". Asking for one is reported
  // through Application::on_missing_segue and leaves the screen as it is.
}

}  // namespace kavro
