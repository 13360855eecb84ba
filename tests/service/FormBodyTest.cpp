#include <gtest/gtest.h>

#include "service/Endpoints.h"
#include "service/FormBody.h"
#include "service/JsonCodec.h"
#include "service/ServiceRequest.h"

namespace kavro {
namespace {

TEST(FormBody, InsertsTextsNumbersAndAbsentValues) {
  Json reply = JSONValue(R"({"id":12,"text_id":"12","score":1.50,"big":2.3e2})");
  EXPECT_EQ(
      formatBody("a=%@&b=%@&c=%@&d=%@&e=%@&f=%d", {reply["id"], reply["text_id"], reply["score"],
                                                   reply["big"], reply["missing"], 7}),
      "a=12&b=12&c=1.5&d=230&e=(null)&f=7");
  // A placeholder without a value reads "(null)"; "%%" is a percent sign.
  EXPECT_EQ(formatBody("x=%@&y=%@&p=100%%", {"1"}), "x=1&y=(null)&p=100%");
}

// The service decodes form bodies, so "%", "&" and "+" in a value must be escaped or
// the student's text arrives changed, or even sets other fields.
TEST(FormBody, EscapesExactlyPercentAmpersandAndPlus) {
  struct Case {
    std::string value, sent;
  } cases[] = {
      {"R&D", "R%26D"},
      {"1+1=2", "1%2B1=2"},
      {"100%", "100%25"},
      {"a&user_id=5", "a%26user_id=5"},
      {"%26", "%2526"},  // escaped once, so it arrives as typed
      {"line\nbreak = ok; 期中考 'quotes'", "line\nbreak = ok; 期中考 'quotes'"},  // untouched
  };
  for (const auto& c : cases) {
    EXPECT_EQ(formatBody("content=%@", {c.value}), "content=" + c.sent);
    EXPECT_EQ(formatBody("content=%@", {Json(c.value)}), "content=" + c.sent);
  }
  // The format's own text and parts built earlier are never escaped (again).
  std::string arrays = formatBody("&option_answers[]=%@", {"a&b"});
  EXPECT_EQ(formatBody(endpoints::create_combo_clicker_result.bodyFormat,
                       {"7", "tok+en", BodyValue::fixed(arrays), BodyValue::fixed(""),
                        BodyValue::fixed(""), BodyValue::fixed("")}),
            "device=IOS&user_id=7&accessToken=tok%2Ben&option_answers[]=a%26b");
}

TEST(ServiceRequest, PostsTheFormToTheEndpointUnderTheServer) {
  HttpRequest request = makeServiceRequest(Json("https://class.example.org"), endpoints::login,
                                           {"a@b.tw", "a9993e364706816aba3e25717850c26c9cd0d89d"});
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.url, "https://class.example.org/index.php/app/login");
  EXPECT_EQ(request.body, "email=a@b.tw&password=a9993e364706816aba3e25717850c26c9cd0d89d");
  EXPECT_EQ(request.headers, (HttpHeaders{{"Content-Type", "application/x-www-form-urlencoded"}}));

  HttpRequest noServer = makeServiceRequest(Json(), endpoints::all_semesters, {});
  EXPECT_EQ(noServer.url, "(null)/index.php/app/all_semesters");
  EXPECT_EQ(noServer.body, "");
}

TEST(Endpoints, EveryFormatHasOnlyKnownPlaceholders) {
  for (const Endpoint& e : endpoints::kAll) {
    std::string_view f = e.bodyFormat;
    for (std::size_t i = 0; i < f.size(); ++i) {
      if (f[i] != '%') continue;
      ASSERT_LT(i + 1, f.size()) << e.name;
      EXPECT_TRUE(f[i + 1] == '@' || f[i + 1] == 'd') << e.name;
    }
  }
  EXPECT_EQ(std::size(endpoints::kAll), 35u);
}

}  // namespace
}  // namespace kavro
