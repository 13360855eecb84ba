/*
 * Tests QtUrlOpener, which checks a URL before passing it to the function given at construction.
 * The fixture's function records each URL it gets and reports success. Only http, https, mailto
 * and tel links with content get through. A refused URL returns false, is never handed on, and
 * writes one line to stderr that names the scheme only.
 */
#include "qt/QtUrlOpener.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace kavro {
namespace {

class QtUrlOpenerTest : public ::testing::Test {
 protected:
  std::vector<QUrl> handedOn;
  // Returning true means a false result can only come from the opener's own check.
  QtUrlOpener opener{[this](const QUrl& url) {
    handedOn.push_back(url);
    return true;
  }};
};

TEST_F(QtUrlOpenerTest, OpensOnlyWebMailAndTelephoneLinks) {
  struct Case {
    std::string url;
    bool opened;
  };
  // The scheme is matched without regard to case: upper-case HTTPS passes and FILE is refused. A
  // scheme with no host or address, a missing scheme, and a space in the host are all refused.
  const Case cases[] = {
      {"http://www.example.edu/course/101", true},
      {"https://www.example.edu/a?b=c&d=%E4%B8%AD#top", true},
      {"HTTPS://WWW.EXAMPLE.EDU/", true},
      {"mailto:teacher@example.edu?subject=Hello", true},
      {"tel:+886-2-1234-5678", true},
      {"file:///etc/passwd", false},
      {"FILE:///home/student/.ssh/id_rsa", false},
      {"javascript:alert(document.cookie)", false},
      {"ftp://ftp.example.edu/pub", false},
      {"kavro-custom://open?session=1", false},
      {"smb://server/share", false},
      {"data:text/html,<script>alert(1)</script>", false},
      {"", false},
      {"www.example.edu/no-scheme", false},
      {"http:no-host", false},
      {"https://", false},
      {"mailto:", false},
      {"http://exa mple.edu/", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    handedOn.clear();
    testing::internal::CaptureStderr();
    bool opened = opener.openURL(c.url);
    std::string logged = testing::internal::GetCapturedStderr();
    EXPECT_EQ(opened, c.opened);
    if (c.opened) {
      ASSERT_EQ(handedOn.size(), 1u);
      // The URL handed on must equal the parse of the same string.
      EXPECT_EQ(handedOn.front(), QUrl(QString::fromStdString(c.url)));
      EXPECT_EQ(logged, "");
    } else {
      EXPECT_TRUE(handedOn.empty()) << "a refused URL reached the desktop";
      EXPECT_EQ(std::count(logged.begin(), logged.end(), '\n'), 1) << logged;
    }
  }

  // openURL returns whatever the function it hands on to returns.
  QtUrlOpener refusing([](const QUrl&) { return false; });
  EXPECT_FALSE(refusing.openURL("https://www.example.edu/")) << "the desktop's answer is passed on";
}

// The refusal line quotes the scheme but includes neither the path nor the query.
TEST_F(QtUrlOpenerTest, TheRefusalNamesTheSchemeButNotTheUrl) {
  testing::internal::CaptureStderr();
  opener.openURL("file:///secret/path?accessToken=abc123");
  std::string logged = testing::internal::GetCapturedStderr();
  EXPECT_NE(logged.find("\"file\""), std::string::npos) << logged;
  EXPECT_EQ(logged.find("abc123"), std::string::npos) << logged;
  EXPECT_EQ(logged.find("secret"), std::string::npos) << logged;
}

}  // namespace
}  // namespace kavro
