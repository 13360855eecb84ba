#pragma once

#include <string>
#include <vector>

#include "service/JsonBase.h"

namespace kavro::test {

// A codec component's error trace as "CODE MESSAGE" lines, innermost first.
inline std::vector<std::string> traceOf(const JsonBase& component) {
  std::vector<std::string> lines;
  for (const auto& e : component.errorEntries())
    lines.push_back(std::to_string(errorNumber(e.code)) + " " + e.description);
  return lines;
}

}  // namespace kavro::test
