#pragma once

#include <string_view>

// What the client and the classroom service agree on outside the endpoints' bodies. The
// client and the demo service both read these, so that the two cannot drift apart.
namespace kavro::protocol {

// The path under the service's base URL where every endpoint lives.
inline constexpr std::string_view kEndpointPath = "/index.php/app/";

// The service's default avatar picture, on the primary server.
inline constexpr std::string_view kDefaultAvatarPath = "/public/app/default.png";

// Appended to the user id before hashing, to make the access token after activation.
inline constexpr std::string_view kActivationSalt = "_QMZRT";

// How the client names itself and its version to the service.
inline constexpr std::string_view kBundleIdentifier = "tw.kavro.student";
inline constexpr std::string_view kClientVersion = "1.0";

}  // namespace kavro::protocol
