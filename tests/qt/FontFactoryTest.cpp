#include "qt/FontFactory.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetricsF>
#include <cmath>
#include <string>
#include <vector>

#include "qt/ArtworkLibrary.h"
#include "qt/ArtworkPictureSource.h"
#include "qt/QtTestApplication.h"
#include "qt/QtTextMeasurer.h"
#include "qt/ViewRenderer.h"

namespace kavro {
namespace {

class FontFactoryTest : public ::testing::Test {
 protected:
  test::WithQtApplication application;
  QtTextMeasurer measurer;
  ArtworkLibrary artwork;
  ArtworkPictureSource pictures{artwork};
  ViewRenderer renderer{pictures};
};

// A label sized by the measurer must hold the text the renderer draws: the width the
// measurer gives is the width of the text in the renderer's font, so a one-line label of
// that width shows its whole text, not an elided one.
TEST_F(FontFactoryTest, MeasuredTextFitsWhereTheRendererDrawsIt) {
  struct Case {
    const char* text;
    Font font;
  };
  const std::vector<Case> cases = {
      {"Midterm", Font::system(17)},        {"Midterm", Font::boldSystem(17)},
      {"請選擇一門課程", Font::system(13)}, {"期中考 Midterm 2", Font::boldSystem(24)},
      {"Wide WWW", Font::system(15.6)},  // rounded to whole pixels by both
      {"small print", Font::system(9.4)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(c.font.size) +
                 (c.font.bold ? " bold" : ""));
    QString text = QString::fromUtf8(c.text);
    QFont drawn = renderer.qtFont(c.font);
    QFontMetricsF metrics(drawn);
    Size measured = measurer.measure(c.text, c.font, 0, 1, 0);
    EXPECT_EQ(measured.width, std::ceil(metrics.horizontalAdvance(text)));
    EXPECT_EQ(metrics.elidedText(text, Qt::ElideRight, measured.width), text);

    QFontInfo drawnInfo(drawn), measuredInfo(QtTextMeasurer::qtFont(c.font));
    EXPECT_EQ(drawnInfo.family(), measuredInfo.family());
    EXPECT_EQ(drawnInfo.pixelSize(), measuredInfo.pixelSize());
    EXPECT_EQ(drawnInfo.bold(), c.font.bold);
  }
}

// The canvas's editors work in device pixels: the same face, scaled.
TEST_F(FontFactoryTest, ScaledFontsKeepTheFace) {
  Font font = Font::boldSystem(17);
  QFontInfo atOne(FontFactory::qtFont(font)), atTwo(FontFactory::qtFont(font, 2));
  EXPECT_EQ(atOne.family(), atTwo.family());
  EXPECT_EQ(atOne.pixelSize(), 17);
  EXPECT_EQ(atTwo.pixelSize(), 34);
  EXPECT_TRUE(atTwo.bold());
  EXPECT_EQ(QFontInfo(FontFactory::qtFont(Font::system(0.2))).pixelSize(), 1) << "never empty";
}

}  // namespace
}  // namespace kavro
