#pragma once

#include <chrono>

namespace kavro {

// A moment of the wall clock.
using Date = std::chrono::system_clock::time_point;

}  // namespace kavro
