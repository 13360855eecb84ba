#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "service/JsonParser.h"

namespace kavro {
namespace {

// The public JSON parsing suite: files starting with y_ must be accepted by a standard
// parser, n_ rejected, i_ either. Our codec keeps a few leniencies of the service's
// clients, listed here; everything else must agree with the suite, and every file must
// give a value or a clean trace.
const std::set<std::string> kAcceptedAlthoughInvalid = {
    "n_array_1_true_without_comma.json",     // missing comma between elements
    "n_array_inner_array_no_comma.json",     // likewise
    "n_structure_whitespace_formfeed.json",  // form feed is whitespace
    "n_multidigit_number_then_00.json",      // the first NUL ends the input
};

TEST(JsonTestSuite, EveryFileAgreesOrIsAKnownLeniency) {
  std::filesystem::path dir =
      std::filesystem::path(KAVRO_TEST_DATA_DIR) / "JSONTestSuite" / "test_parsing";
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    std::string name = entry.path().filename().string();
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    JsonParser parser;
    Json value = parser.fragmentWithString(buffer.str());
    ++files;
    // A failure always leaves a trace; a success never does.
    EXPECT_EQ(value.isAbsent(), parser.hasErrors()) << name;
    if (name.starts_with("y_")) {
      EXPECT_TRUE(value.exists()) << name << ": " << parser.errorEntries().front().description;
    } else if (name.starts_with("n_")) {
      EXPECT_EQ(value.exists(), kAcceptedAlthoughInvalid.count(name) == 1) << name;
    }
  }
  EXPECT_EQ(files, 318);
}

}  // namespace
}  // namespace kavro
