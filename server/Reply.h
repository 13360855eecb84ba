#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "service/Json.h"

namespace kavro::server {

// Status texts of the service's replies. Those the client knows are spelled as it reads
// them; the others are ours, for refusals the client shows as a plain failure.
namespace status {
inline constexpr std::string_view kOK = "OK";
inline constexpr std::string_view kAccessTokenWrong = "accessToken wrong";
inline constexpr std::string_view kUserNotExist = "user not exist";
inline constexpr std::string_view kPendingUser = "PENDING user";
inline constexpr std::string_view kWrongPassword = "Wrong Password";
inline constexpr std::string_view kAlreadyExistMail = "already exist mail";
inline constexpr std::string_view kNotEmailFormat = "not email format";
inline constexpr std::string_view kWrongCode = "wrong code";
inline constexpr std::string_view kNotFound = "NOT FOUND";
inline constexpr std::string_view kNewPasswordInconsistent = "new password inconsistent";
inline constexpr std::string_view kOldPasswordWrong = "old password wrong";
inline constexpr std::string_view kAlreadyEnrolled = "Already Enrolled";
inline constexpr std::string_view kCourseNotExist = "course not exist";
inline constexpr std::string_view kNoRunningClicker = "No Running Clicker";
inline constexpr std::string_view kQuestionDeleted = "The Question is deleted";
inline constexpr std::string_view kGroupIsFull = "group is full";
inline constexpr std::string_view kAlreadyHasGroup = "already has group";
inline constexpr std::string_view kRollcallNotExisted = "rollcall is not existed";
inline constexpr std::string_view kRollcallAnswered = "rollcall is answered";
inline constexpr std::string_view kRollcallNotOnAir = "rollcall is not onair";

// Our own.
inline constexpr std::string_view kMissingFields = "missing fields";
inline constexpr std::string_view kTooLong = "too long";
inline constexpr std::string_view kPermissionDenied = "permission denied";
inline constexpr std::string_view kRecordNotFound = "not found";
inline constexpr std::string_view kNotAllowed = "not allowed";
inline constexpr std::string_view kInvalidImage = "invalid image";
inline constexpr std::string_view kUnknownEndpoint = "unknown endpoint";
inline constexpr std::string_view kRequestTooLarge = "request too large";
inline constexpr std::string_view kMethodNotAllowed = "method not allowed";
inline constexpr std::string_view kServerError = "server error";
}  // namespace status

// {"status": text}
inline Json statusReply(std::string_view text) {
  return Json::object({{"status", Json(text)}});
}

// An identifier as the client reads identifiers: a decimal text.
inline Json idText(std::int64_t id) {
  return Json(std::to_string(id));
}

// A service flag: "YES" or "NO".
inline Json flag(bool on) {
  return Json(on ? "YES" : "NO");
}

// A text that may be missing: the text, or JSON null.
inline Json textOrNull(const std::optional<std::string>& text) {
  return text ? Json(*text) : Json::null();
}

}  // namespace kavro::server
