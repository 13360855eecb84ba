#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "clicker/DetailViewControllerFixture.h"

namespace kavro {
namespace {

using namespace std::chrono_literals;

// One open essay question; its box is tagged 12.
const char* kEssay = R"({"status":"OK","clicker":{"vote":"NO","question":{"id":"12",
    "description":"Q","is_combo":"NO","is_essay":"YES","vote":""}}})";

// The live question screen over a session store timed by the screen's main loop, as the
// client makes it: the unsent answers wait for the store's quiet delay.
class DetailUnsentWriteTest : public test::DetailScreenTest {
 protected:
  DetailUnsentWriteTest() { store = std::make_unique<SessionStore>(file, loop); }

  // Types `text` into the essay box key by key, `gap` apart.
  void typeKeys(const std::string& text, std::chrono::milliseconds gap) {
    TextView* essay = box(12);
    ASSERT_NE(essay, nullptr);
    ASSERT_TRUE(essay->becomeFirstResponder());
    for (char key : text) {
      essay->insertText(std::string(1, key));
      loop.advance(gap);
    }
  }
  Json essayInFile() { return SessionStore(file).objectForKey("temp_12"); }
};

TEST_F(DetailUnsentWriteTest, TwentyTypedCharactersCostOneWriteOfTheFile) {
  showWith(kEssay);
  const int before = file.writes;
  typeKeys("twenty characters ok", 100ms);
  EXPECT_EQ(file.writes, before);
  EXPECT_TRUE(essayInFile().isAbsent());

  loop.advance(SessionStore::kQuietDelay);
  EXPECT_EQ(file.writes, before + 1);
  SessionStore restarted(file);
  EXPECT_EQ(restarted.objectForKey("temp_12"), Json("twenty characters ok"));
  EXPECT_EQ(restarted.objectForKey("temp_other_12"), Json("twenty characters ok"));
}

TEST_F(DetailUnsentWriteTest, SendingWritesTheWaitingAnswerAtOnce) {
  showWith(kEssay);
  typeKeys("sent fast", 10ms);
  ASSERT_TRUE(essayInFile().isAbsent());
  const int before = file.writes;

  sendButton()->sendTap();
  detail->view()->viewNamedAs<Button>("popUpConfirmButton")->sendTap();
  EXPECT_EQ(http.lastRequest().url,
            "https://s.example.edu/index.php/app/create_combo_clicker_result");
  EXPECT_EQ(file.writes, before + 1);
  EXPECT_EQ(essayInFile(), Json("sent fast"));

  loop.advance(2 * SessionStore::kQuietDelay);
  EXPECT_EQ(file.writes, before + 1);
}

}  // namespace
}  // namespace kavro
