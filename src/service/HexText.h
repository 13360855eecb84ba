#pragma once

#include <string>
#include <string_view>

namespace kavro {

// Bytes as lower-case hexadecimal, two digits per byte, no separators: the text form of
// the push token and of digests.
std::string lowerHexString(std::string_view bytes);

}  // namespace kavro
