#include <gtest/gtest.h>

#include <QImage>
#include <string>

#include "qt/AutomatedClientTest.h"

namespace kavro {
namespace {

// The client driven through its automation interface, as an end-to-end test would: a
// real `kavro --automation` process under the offscreen platform, one command per line
// in, one JSON object per line out.
class AutomationEndToEndTest : public test::AutomatedClientTest {
 protected:
  void SetUp() override {
    AutomatedClientTest::SetUp();
    // A server where nothing listens, so that nothing is reached by accident (and no
    // demo service starts).
    launch({"--gallery", "--server", "http://127.0.0.1:9"});
  }

  const Json* viewNamed(const Json& dump, std::string_view name) {
    for (const Json& v : dump["views"].items()) {
      if (v["name"] == name) return &v;
    }
    return nullptr;
  }
};

TEST_F(AutomationEndToEndTest, DrivesTheClientAndAnswersEachCommandOnItsOwnLine) {
  Json dump = send("dump");
  EXPECT_EQ(dump["ok"].boolean(), true);
  EXPECT_EQ(dump["screen"], "GalleryViewController");
  ASSERT_EQ(dump["stack"].size(), 1u);
  EXPECT_TRUE(dump["alert"].isNull());
  const Json* field = viewNamed(dump, "galleryTextField");
  ASSERT_NE(field, nullptr);
  EXPECT_EQ((*field)["class"], "TextField");
  EXPECT_EQ((*field)["placeholder"], "請輸入帳號");
  EXPECT_EQ((*field)["frame"].size(), 4u);
  EXPECT_EQ((*field)["enabled"].boolean(), true);
  // Every view lists the fields that are always present.
  for (const Json& v : dump["views"].items()) {
    for (const char* key : {"class", "tag", "frame", "hidden", "enabled", "selected", "alpha"}) {
      EXPECT_TRUE(v.contains(key)) << key;
    }
  }

  EXPECT_EQ(send("type galleryTextField R&D 1+1\\n第二行")["changed"].boolean(), true);
  dump = send("dump");
  field = viewNamed(dump, "galleryTextField");
  ASSERT_NE(field, nullptr);
  EXPECT_EQ((*field)["text"], "R&D 1+1\n第二行");

  // A target by its text, the N-th match, by tag and by picture.
  EXPECT_EQ(send("tap 未選")["ok"].boolean(), true);
  EXPECT_EQ(send("tap 已選")["ok"].boolean(), true);  // the toggle now shows its selected title
  EXPECT_EQ(send("tap 登入#2")["ok"].boolean(), true);
  EXPECT_EQ(send("tap 登入#3")["ok"].boolean(), false);
  EXPECT_EQ(send("tap @image:imgInput")["ok"].boolean(), true);
  Json missing = send("tap @tag:4242");
  EXPECT_EQ(missing["ok"].boolean(), false);
  EXPECT_TRUE(missing["error"].isText());

  EXPECT_EQ(send("waitfor no such view 100")["ok"].boolean(), false);
  EXPECT_EQ(send("waitfor 登入 100")["ok"].boolean(), true);
  EXPECT_EQ(send("pull 60")["ok"].boolean(), true);
  EXPECT_EQ(send("scroll galleryScrollView 400")["ok"].boolean(), true);
  EXPECT_EQ(send("wait 50")["ok"].boolean(), true);
  EXPECT_EQ(send("advance 3600")["ok"].boolean(), true);
  EXPECT_EQ(send("active")["ok"].boolean(), true);
  EXPECT_EQ(send("alert")["alert"].isNull(), true);
  EXPECT_EQ(send("dismiss 0")["ok"].boolean(), false);  // no alert is shown
  EXPECT_EQ(send("frobnicate")["ok"].boolean(), false);

  QString shot = data.filePath("shot.png");
  EXPECT_EQ(send("screenshot " + shot.toStdString())["ok"].boolean(), true);
  QImage image(shot);
  EXPECT_EQ(image.size(), QSize(640, 1136));

  EXPECT_EQ(send("quit")["ok"].boolean(), true);
  ASSERT_TRUE(ended());
  EXPECT_EQ(client.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(client.exitCode(), 0);
  EXPECT_TRUE(client.readAllStandardOutput().isEmpty());  // nothing but answers on stdout
}

TEST_F(AutomationEndToEndTest, EndOfInputActsAsQuit) {
  EXPECT_EQ(send("dump")["ok"].boolean(), true);
  client.closeWriteChannel();
  ASSERT_TRUE(ended());
  EXPECT_EQ(client.exitCode(), 0);
}

}  // namespace
}  // namespace kavro
