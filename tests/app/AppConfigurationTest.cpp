/*
 * Checks how AppConfiguration picks its servers. A fresh configuration points every server at the
 * embedded service, and setAllServers moves them all to one base, from which the default avatar
 * URL is built. applyServersFile then overrides only the entries and fields it names, and returns
 * an error instead of nullopt when any part of the file is rejected.
 */
#include "app/AppConfiguration.h"

#include <gtest/gtest.h>

namespace kavro {
namespace {

TEST(AppConfiguration, EveryServerIsTheEmbeddedServiceUntilToldOtherwise) {
  AppConfiguration configuration;
  EXPECT_TRUE(configuration.usesEmbeddedServer());
  configuration.setAllServers("https://class.example.edu");
  EXPECT_FALSE(configuration.usesEmbeddedServer());
  EXPECT_EQ(configuration.defaultAvatarUrl(), "https://class.example.edu/public/app/default.png");
}

TEST(AppConfiguration, AServersFileOverridesEntryByEntry) {
  AppConfiguration configuration;
  configuration.setAllServers("https://class.example.edu");
  // The development entry is replaced whole, local is sent back to the embedded service, and
  // primary gets only a new label.
  EXPECT_EQ(
      configuration.applyServersFile(R"({"development":{"url":"http://10.0.0.5:8080","label":"Lab"},
                                              "local":{"url":"embedded"},"primary":{"label":"P"}})"),
      std::nullopt);
  EXPECT_EQ(configuration.developmentServer, (ServerEntry{"http://10.0.0.5:8080", "Lab"}));
  // primary keeps the URL from setAllServers because the file named only its label.
  EXPECT_EQ(configuration.primaryServer, (ServerEntry{"https://class.example.edu", "P"}));
  // second is not in the file, so it keeps what setAllServers gave it.
  EXPECT_EQ(configuration.secondServer.baseURL, "https://class.example.edu");
  // "embedded" as the local URL puts that entry back on the embedded service.
  EXPECT_TRUE(configuration.usesEmbeddedServer());
  // Once the embedded service's address is known, resolveEmbeddedServer writes it into the local
  // entry's base URL.
  configuration.resolveEmbeddedServer("http://127.0.0.1:40123");
  EXPECT_EQ(configuration.localServer.baseURL, "http://127.0.0.1:40123");

  // A file that cannot be used changes nothing.
  AppConfiguration before = configuration;
  // The files are rejected for these reasons, in order: the top level is not an object, the text
  // is not JSON, the entry name is unknown, the entry is not an object, the URL ends in a slash,
  // the scheme is not http(s), and the label is not text.
  for (const char* bad : {"[]", "not json", R"({"fourth":{}})", R"({"second":"url"})",
                          R"({"second":{"url":"http://x/"}})", R"({"second":{"url":"ftp://x"}})",
                          R"({"second":{"url":"http://ok","label":3}})"}) {
    EXPECT_TRUE(configuration.applyServersFile(bad).has_value()) << bad;
    // second is the entry most of these files try to change, so it shows whether a rejected file
    // leaked through.
    EXPECT_EQ(configuration.secondServer, before.secondServer) << bad;
  }
}

}  // namespace
}  // namespace kavro
