#include <string>

#include "qt/AutomatedClientTest.h"
#include "service/Decimal.h"

namespace kavro {
namespace {

// The pictures and sounds of the running question set of 互動式程式設計, through the
// client that embeds the demo service and plays with the real media player. The
// machine may have no audio output: the player then plays into nothing (or stops), and
// either way the icon shows "imgPlaying" again once the two-second tone is over.
// A number of a dump, or `fallback` when it is none.
double number(const Json& value, double fallback) {
  const Decimal* n = value.number();
  return n ? n->toDouble() : fallback;
}

class MediaEndToEndTest : public test::AutomatedClientTest {
 protected:
  void SetUp() override {
    AutomatedClientTest::SetUp();
    launch();
  }
  // The first shown view named `name` with `tag` (any tag when 0), from a fresh dump.
  Json view(const std::string& name, int tag = 0) {
    Json page = send("dump");
    const Json& views = page["views"];
    for (std::size_t i = 0; i < views.size(); ++i) {
      const Json& v = views[i];
      if (v["name"] != name) continue;
      if (tag != 0 && !(v["tag"] == Json(tag))) continue;
      return v;
    }
    return Json();  // absent
  }

  QTemporaryDir data;
  QProcess client;
};

TEST_F(MediaEndToEndTest, TheQuestionPictureOpensAndItsSoundPlaysToTheEnd) {
  openDemoCourse("互動式程式設計", "確定");

  // The picture of the first question opens inside the page at its own aspect.
  Json button = view("expandImageButton");
  ASSERT_TRUE(button.exists());
  const int questionTag = static_cast<int>(number(button["tag"], 0));
  ok("tap expandImageButton");
  Json picture;
  for (int i = 0; i < 40; ++i) {
    picture = view("questionPictureView", questionTag);
    if (picture.exists() && number(picture["frame"][3], 100) != 100) break;
    ok("wait 250");
  }
  ASSERT_TRUE(picture.exists());
  EXPECT_EQ(number(picture["frame"][2], 0), 260);
  EXPECT_NE(number(picture["frame"][3], 100), 100) << "the picture never arrived";

  // It opens full screen on a tap, and a single tap closes the viewer.
  ok("tap questionPictureView");
  ok("wait 600");
  EXPECT_EQ(view("showImageBackgroundView")["hidden"].boolean(), false);
  ok("tap showImageBackgroundView");
  ok("wait 600");
  EXPECT_FALSE(view("showImageBackgroundView").exists());  // hidden views are not listed

  // The tone: its duration shows without an audio device; it plays and ends.
  Json total;
  for (int i = 0; i < 40; ++i) {
    total = view("totalTimeLabel");
    if (total["text"] != " / --:--") break;
    ok("wait 250");
  }
  EXPECT_EQ(total["text"], " / 00:02");
  ok("tap playerIcon");
  Json icon = view("playerIcon");
  EXPECT_EQ(icon["image"], "imgSuspend");
  const int soundTag = static_cast<int>(number(icon["tag"], 0));
  for (int i = 0; i < 40 && icon["image"] != "imgPlaying"; ++i) {
    ok("wait 250");
    icon = view("playerIcon", soundTag);
  }
  EXPECT_EQ(icon["image"], "imgPlaying");
  EXPECT_EQ(view("timeLabel")["text"], "00:00");
  ok("quit");
  ASSERT_TRUE(ended());
}

}  // namespace
}  // namespace kavro
