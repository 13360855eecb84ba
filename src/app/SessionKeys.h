#pragma once

#include <string>
#include <string_view>

#include "service/Json.h"

namespace kavro {

// Every key of the session store, spelled as the screens and the service name them.
// Each constant carries the name of its key, as the endpoint constants do.
namespace sessionKeys {

// The selected service's base URL: scheme and host, no trailing slash.
inline constexpr std::string_view serverURL = "serverURL";
// The `serverURL` of the last successful sign-in.
inline constexpr std::string_view lastLoginServer = "lastLoginServer";
// The signed-in or pending user's id, stored exactly as the reply carried it.
inline constexpr std::string_view userID = "userID";
inline constexpr std::string_view accessToken = "accessToken";
// "VALID" once signed in, "PENDING" while the activation code is outstanding.
inline constexpr std::string_view userStatus = "userStatus";
inline constexpr std::string_view userName = "userName";
inline constexpr std::string_view userIcon = "userIcon";
// The account text typed at the last successful sign-in.
inline constexpr std::string_view userEmail = "userEmail";
// The account text typed at the last press of the sign-in button; survives the wipe.
inline constexpr std::string_view user_email = "user_email";
inline constexpr std::string_view keepLogin = "keepLogin";
inline constexpr std::string_view loginTime = "loginTime";
// The push token in lower-case hexadecimal; survives the wipe.
inline constexpr std::string_view deviceToken = "deviceToken";
inline constexpr std::string_view defaultAvatarUrl = "defaultAvatarUrl";
inline constexpr std::string_view courseID = "courseID";
inline constexpr std::string_view questionID = "questionID";
// The tab the course list opens next: "", "question", "attendance", "history", "ask" or
// "forum".
inline constexpr std::string_view tevoNav = "tevoNav";
inline constexpr std::string_view has_new_course = "has_new_course";

// "temp_%@": the unsent option ids chosen for a question. The id is written as a "%@"
// placeholder writes it, so the number 12 and the text "12" name the same key.
std::string tempForQuestion(const Json& questionID);
// "temp_%d": the unsent text of the essay box with this tag.
std::string tempForTag(int tag);
// "temp_other_%d": the unsent text of the "other" option with this tag.
std::string tempOtherForTag(int tag);

}  // namespace sessionKeys

// The values of `userStatus`.
inline constexpr std::string_view kUserStatusValid = "VALID";
inline constexpr std::string_view kUserStatusPending = "PENDING";

}  // namespace kavro
