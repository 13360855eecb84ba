/*
 * Checks that the server's form parser decodes urlencoded bodies the way the service side builds
 * them. Plain fields are read through Form::field and Form::text, and bracketed names through
 * Form::list. parseIdentifier turns field text into a positive 32-bit id or nothing. The last test
 * sends arbitrary typed text through formatBody and the create_combo_clicker_result body format,
 * so the parser is tested against the client's encoder rather than only against fixed strings.
 */
#include <gtest/gtest.h>

#include "server/FormParser.h"
#include "service/Endpoints.h"
#include "service/FormBody.h"

namespace kavro::server {
namespace {

// Each case parses its body afresh and looks up one name. The body is streamed into the failure
// message so the broken case can be identified.
TEST(ServerFormParser, ReadsFieldsTheWayTheServiceDoes) {
  struct Case {
    const char* body;
    const char* name;
    const char* value;
  } cases[] = {
      {"a=1&b=2", "b", "2"},
      {"name=Chen+Xiao", "name", "Chen Xiao"},      // "+" is a space
      {"t=%E6%9C%9F%E4%B8%AD", "t", "期中"},        // %XX bytes, UTF-8
      {"content=R%26D&x=1", "content", "R&D"},      // an escaped "&" stays inside
      {"image=ab%2Bcd%2F%3D", "image", "ab+cd/="},  // Base64 with "+" as %2B
      {"content=a&b=c", "content", "a"},            // a raw "&" splits the field
      {"content=a&b=c", "b", "c"},
      {"q=a=b", "q", "a=b"},          // only the first "=" splits
      {"p=100%&q=%zz", "p", "100%"},  // malformed escapes are kept
      {"p=100%&q=%zz", "q", "%zz"},
      {"r=%4", "r", "%4"},
      {"flag&x=1", "flag", ""},                               // a name without a value
      {"&&a=1&", "a", "1"},                                   // empty pieces are skipped
      {"a=1&a=2", "a", "2"},                                  // the last plain value wins
      {"bad=%FF%FEok", "bad", "\xEF\xBF\xBD\xEF\xBF\xBDok"},  // not UTF-8: U+FFFD
      {"line=one%0Atwo", "line", "one\ntwo"},
      {"e=%F0%9F%99%82", "e", "\xF0\x9F\x99\x82"},  // four-byte sequence kept
  };
  for (const Case& c : cases) {
    Form form = FormParser::parse(c.body);
    auto value = form.field(c.name);
    ASSERT_TRUE(value) << c.body;
    EXPECT_EQ(*value, c.value) << c.body;
  }
  // A name missing from the body gives no value at all, which is distinct from the empty value of
  // "flag" above.
  EXPECT_FALSE(FormParser::parse("a=1").field("b"));
}

TEST(ServerFormParser, ArraysKeepBodyOrderAndStayApartFromPlainFields) {
  // "types%5B%5D" decodes to "types[]", so brackets are recognised after decoding and its value
  // joins the same list. The plain "types=plain" field stays outside that list.
  Form form = FormParser::parse(
      "types[]=choice&question_ids[]=12&types%5B%5D=essay&question_ids[]=40&types=plain&"
      "option_answers[]=NO_ANSWER&option_answers[]=&option_answers[]=a+b");
  EXPECT_EQ(form.list("types"), (std::vector<std::string>{"choice", "essay"}));
  EXPECT_EQ(form.list("question_ids"), (std::vector<std::string>{"12", "40"}));
  // An empty array element is kept as an empty string, which keeps positions aligned across the
  // parallel arrays.
  EXPECT_EQ(form.list("option_answers"), (std::vector<std::string>{"NO_ANSWER", "", "a b"}));
  EXPECT_EQ(form.text("types"), "plain");
  // A list that was never sent comes back empty instead of failing.
  EXPECT_TRUE(form.list("option_ids").empty());
}

TEST(ServerFormParser, IdentifiersAreDecimalTextsInThirtyTwoBits) {
  struct Case {
    const char* text;
    // nullopt marks text that must be rejected: zero, negatives, anything above 2147483647, a
    // leading space, trailing letters, the "(null)" text, and the empty string.
    std::optional<std::int64_t> id;
  } cases[] = {
      {"12", 12},
      {"2147483647", 2147483647},
      {"2147483648", std::nullopt},
      {"0", std::nullopt},
      {"-3", std::nullopt},
      {"(null)", std::nullopt},
      {"", std::nullopt},
      {"12abc", std::nullopt},
      {" 12", std::nullopt},
      {"99999999999999999999", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(parseIdentifier(c.text), c.id) << c.text;
}

// The client escapes "%", "&" and "+" in values and sends the rest as typed; whatever a
// student types must arrive unchanged.
TEST(ServerFormParser, ReadsBackWhatTheClientWrites) {
  const std::string typed[] = {"R&D + 100% = ok", "a&user_id=5",
                               "%26 stays %26",   "期中考\n第二行 'quotes' \"double\"",
                               "1+1=2",           "(null)"};
  for (const std::string& text : typed) {
    // The test relies on fixed values being inserted untouched, since these array fragments
    // already carry their own "&" separators. Only plain values such as text get escaped.
    std::string arrays = formatBody("&types[]=essay&question_ids[]=%@", {"40"});
    std::string options = formatBody("&option_ids[]=%@", {text});
    std::string answers = formatBody("&option_answers[]=%@", {text});
    // The six values fill the endpoint's body format in order. "tok+en" checks that a plus in the
    // token arrives as a plus rather than a space.
    std::string body =
        formatBody(endpoints::create_combo_clicker_result.bodyFormat,
                   {"1002", "tok+en", BodyValue::fixed(arrays), BodyValue::fixed(options),
                    BodyValue::fixed(answers), BodyValue::fixed("")});
    Form form = FormParser::parse(body);
    EXPECT_EQ(form.text("user_id"), "1002");
    EXPECT_EQ(form.text("accessToken"), "tok+en");
    // Text such as "a&user_id=5" must stay a single list element and must not override the real
    // user_id field.
    EXPECT_EQ(form.list("option_ids"), std::vector<std::string>{text});
    EXPECT_EQ(form.list("option_answers"), std::vector<std::string>{text});
    EXPECT_EQ(form.list("question_ids"), std::vector<std::string>{"40"});
  }
}

}  // namespace
}  // namespace kavro::server
