/*
 * Lists as compile-time constants every service endpoint the client calls. Each pairs the name
 * that ends its path with the template of its form body. Templates use the placeholders formatBody
 * fills, where each %@ or %d takes the next value in order, so arguments must follow the order of
 * fields written here. Fixed fields such as device=iOS are part of the template and are sent as
 * written. kAll gathers all the constants for iteration.
 */
#pragma once

#include <string_view>

namespace kavro {

// One endpoint of the classroom service: its name (the last part of its path under
// "/index.php/app/") and the format of its form body.
struct Endpoint {
  // Refers to a string literal, which is what lets every constant here be constexpr.
  std::string_view name;
  // The template's own characters are never escaped. An empty template takes no values and yields
  // an empty body.
  std::string_view bodyFormat;
};

// Every endpoint the client calls, spelled as the service spells it.
namespace endpoints {

// Accounts
inline constexpr Endpoint login{"login", "email=%@&password=%@"};
// Four values, in the order email, password, last name, first name.
inline constexpr Endpoint register_{"register", "email=%@&password=%@&last_name=%@&first_name=%@"};
// Takes user_id but no accessToken, unlike most endpoints that name a user.
inline constexpr Endpoint activate{"activate", "user_id=%@&code=%@"};
// A single placeholder, the email.
inline constexpr Endpoint forgot_password{"forgot_password", "email=%@"};
// Most templates begin with user_id and accessToken, so those two values come first in their
// argument lists.
inline constexpr Endpoint user_name{"user_name", "user_id=%@&accessToken=%@"};
// last_name precedes first_name here, as in register.
inline constexpr Endpoint change_user_name{"change_user_name",
                                           "user_id=%@&accessToken=%@&last_name=%@&first_name=%@"};
// Five values. The new password appears in two fields, new_password and new_password_again.
inline constexpr Endpoint change_password{
    "change_password",
    "user_id=%@&accessToken=%@&password=%@&new_password=%@&new_password_again=%@"};
// Four values: user id, token, image and image type. Image text given as Base64 has its '+' sent
// as %2B, while '/' and '=' pass unchanged.
inline constexpr Endpoint changeUserProfileIcon{"changeUserProfileIcon",
                                                "user_id=%@&accessToken=%@&image=%@&image_type=%@"};
// The same two values as user_name.
inline constexpr Endpoint removeUserProfileIcon{"removeUserProfileIcon",
                                                "user_id=%@&accessToken=%@"};

// Push token
inline constexpr Endpoint addRegisterGCMKey{
    "addRegisterGCMKey", "user_id=%@&accessToken=%@&register_key=%@&device=iOS&auto_destroy=%@"};
// Three placeholders. device=iOS is fixed, and unlike addRegisterGCMKey there is no auto_destroy
// field.
inline constexpr Endpoint deleteRegisterGCMKey{
    "deleteRegisterGCMKey", "user_id=%@&accessToken=%@&register_key=%@&device=iOS"};

// Courses and enrolment
inline constexpr Endpoint courses{"courses", "user_id=%@&accessToken=%@&version=%@"};
// Empty template: formatBody takes no values and returns an empty body.
inline constexpr Endpoint all_universities{"all_universities", ""};
// Also empty, like all_universities.
inline constexpr Endpoint all_semesters{"all_semesters", ""};
// Four values, with the semester before the university.
inline constexpr Endpoint courses_for_enroll{
    "courses_for_enroll", "user_id=%@&accessToken=%@&semester_id=%@&university_id=%@"};
// Three values, ending with a course identifier. enroll_course_by_code below takes course_code
// instead.
inline constexpr Endpoint enroll_course{"enroll_course", "user_id=%@&accessToken=%@&course_id=%@"};
// Three values, with the code last.
inline constexpr Endpoint enroll_course_by_code{"enroll_course_by_code",
                                                "user_id=%@&accessToken=%@&course_code=%@"};

// Live questions
inline constexpr Endpoint current_clicker{"current_clicker",
                                          "user_id=%@&accessToken=%@&course_id=%@"};
// The question field is named clicker_question_id here, while exist_groups names it question_id.
inline constexpr Endpoint one_clicker{"one_clicker",
                                      "user_id=%@&accessToken=%@&clicker_question_id=%@"};
// The same three fields as one_clicker.
inline constexpr Endpoint my_evaluation_result{"my_evaluation_result",
                                               "user_id=%@&accessToken=%@&clicker_question_id=%@"};
// The last four placeholders take the answer arrays, built and escaped beforehand.
inline constexpr Endpoint create_combo_clicker_result{
    "create_combo_clicker_result", "device=IOS&user_id=%@&accessToken=%@%@%@%@%@"};

// Groups
inline constexpr Endpoint exist_groups{"exist_groups", "user_id=%@&accessToken=%@&question_id=%@"};
// Five values, with course and question before name.
inline constexpr Endpoint create_group{
    "create_group", "user_id=%@&accessToken=%@&course_id=%@&clicker_question_id=%@&name=%@"};
// Six values: the fields of create_group with group_id inserted before name.
inline constexpr Endpoint join_group{
    "join_group",
    "user_id=%@&accessToken=%@&course_id=%@&clicker_question_id=%@&group_id=%@&name=%@"};
// No course_id, unlike create_group and join_group.
inline constexpr Endpoint leave_group{"leave_group",
                                      "user_id=%@&accessToken=%@&clicker_question_id=%@"};

// Roll call, feedback icons and history
inline constexpr Endpoint getCurrentRollcall{"getCurrentRollcall",
                                             "user_id=%@&accessToken=%@&course_id=%@"};
// Keyed by rollcall_id rather than course_id.
inline constexpr Endpoint makeRollcall{"makeRollcall", "user_id=%@&accessToken=%@&rollcall_id=%@"};
// The same three fields as getCurrentRollcall.
inline constexpr Endpoint getChartlets{"getChartlets", "user_id=%@&accessToken=%@&course_id=%@"};
// formatBody fills %d exactly like %@, so the last value may be given as a number or as text.
inline constexpr Endpoint postFeedback{"postFeedback",
                                       "user_id=%@&accessToken=%@&course_id=%@&chartlet_id=%d"};
// Three values, course last.
inline constexpr Endpoint clicker_history{"clicker_history",
                                          "user_id=%@&accessToken=%@&course_id=%@"};
// Three values, course last, like clicker_history.
inline constexpr Endpoint getRollcallHistory{"getRollcallHistory",
                                             "user_id=%@&accessToken=%@&course_id=%@"};

// Forum
inline constexpr Endpoint getBulletinForumList_v2{"getBulletinForumList_v2",
                                                  "user_id=%@&accessToken=%@&course_id=%@"};
// Keyed by bulletin_id instead of course_id.
inline constexpr Endpoint getForumReply{"getForumReply",
                                        "user_id=%@&accessToken=%@&bulletin_id=%@"};
// Title and content are free text. BodyValue escapes %, & and + in them, so they cannot add fields
// to the body.
inline constexpr Endpoint postForum{"postForum",
                                    "user_id=%@&accessToken=%@&course_id=%@&title=%@&content=%@"};
// Four values, content last.
inline constexpr Endpoint postForumReply{"postForumReply",
                                         "user_id=%@&accessToken=%@&bulletin_id=%@&content=%@"};

// All of the above, for tables and checks.
inline constexpr Endpoint kAll[] = {login,
                                    register_,
                                    activate,
                                    forgot_password,
                                    user_name,
                                    change_user_name,
                                    change_password,
                                    changeUserProfileIcon,
                                    removeUserProfileIcon,
                                    addRegisterGCMKey,
                                    deleteRegisterGCMKey,
                                    courses,
                                    all_universities,
                                    all_semesters,
                                    courses_for_enroll,
                                    enroll_course,
                                    enroll_course_by_code,
                                    current_clicker,
                                    one_clicker,
                                    my_evaluation_result,
                                    create_combo_clicker_result,
                                    exist_groups,
                                    create_group,
                                    join_group,
                                    leave_group,
                                    getCurrentRollcall,
                                    makeRollcall,
                                    getChartlets,
                                    postFeedback,
                                    clicker_history,
                                    getRollcallHistory,
                                    getBulletinForumList_v2,
                                    getForumReply,
                                    postForum,
                                    postForumReply};

}  // namespace endpoints

}  // namespace kavro
