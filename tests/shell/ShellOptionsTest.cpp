/*
 * Tests ShellOptions::parse on one argument list that uses every option, then on each refused
 * form. A refused list gives an empty result and fills the error string.
 */
#include "shell/ShellOptions.h"

#include <gtest/gtest.h>

namespace kavro {
namespace {

TEST(ShellOptions, ReadsEveryOptionAndRefusesWhatItDoesNotKnow) {
  std::string error;
  auto options =
      ShellOptions::parse({"--server", "http://10.0.0.2:8080", "--lang", "en", "--data-dir",
                           "/tmp/d", "--scale", "1.5", "--gallery", "--automation"},
                          error);
  ASSERT_TRUE(options) << error;
  EXPECT_EQ(options->server, "http://10.0.0.2:8080");
  EXPECT_EQ(options->language, "en");
  EXPECT_EQ(options->dataDirectory, "/tmp/d");
  EXPECT_EQ(options->scale, 1.5);
  EXPECT_TRUE(options->gallery);
  EXPECT_TRUE(options->automation);

  struct Case {
    std::vector<std::string> arguments;
    std::string error;
  } refused[] = {
      {{"--server"}, "--server needs a value"},
      {{"--server", "http://host/"}, "--server takes a base URL"},
      {{"--server", "ftp://host"}, "--server takes a base URL"},
      {{"--lang", "fr"}, "--lang takes en or zh-Hant"},
      {{"--scale", "0"}, "--scale takes a number"},
      {{"--scale", "2x"}, "--scale takes a number"},
      {{"--frobnicate"}, "unknown option --frobnicate"},
  };
  for (const auto& c : refused) {
    error.clear();
    EXPECT_FALSE(ShellOptions::parse(c.arguments, error)) << c.arguments[0];
    // rfind at position 0 checks that the error starts with the expected text, so parse may add
    // detail after it.
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
  }
}

}  // namespace
}  // namespace kavro
