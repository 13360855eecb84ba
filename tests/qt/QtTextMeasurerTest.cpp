/*
 * Tests QtTextMeasurer, which gives the size of a text in a Font laid out within a width, with an
 * optional line cap and line spacing. A width of 0 means no limit, and a maxLines of 0 means no
 * cap. The fixture measures one line of "Xy" as singleLine, and linesHigh derives expected heights
 * from it. The tests cover wrapping of Latin and CJK text, line caps, spacing, newlines, font
 * sizes and empty text.
 */
#include "qt/QtTextMeasurer.h"

#include <gtest/gtest.h>

#include <QFontInfo>

#include <cmath>
#include <string>

#include "qt/QtTestApplication.h"

namespace kavro {
namespace {

const std::string kSentence = "The quick brown fox jumps over the lazy dog and runs far away home";
const std::string kChinese = "請選擇一門課程後再作答至多選三項";  // 16 CJK characters

class QtTextMeasurerTest : public ::testing::Test {
 protected:
  // The height of `lines` lines of 17-point text with `spacing` between them.
  double linesHigh(int lines, double spacing = 0) const {
    // Rounded up to match the measurer's whole heights. For example, with a singleLine of 22.4,
    // two lines with 6 spacing give 44.8 + 6 = 50.8, which becomes 51.
    return std::ceil(lines * singleLine + (lines - 1) * spacing);
  }

  test::WithQtApplication application;
  QtTextMeasurer measurer;
  Font font = Font::system(17);
  // Declared after measurer and font, so both exist when this is initialised.
  double singleLine = measurer.measure("Xy", font, 0, 0, 0).height;
};

TEST_F(QtTextMeasurerTest, UsesTheCjkFaceAtOnePixelPerPoint) {
  QFontInfo info(QtTextMeasurer::qtFont(font));
  EXPECT_EQ(info.family().toStdString(), QtTextMeasurer::kFamily);
  EXPECT_EQ(info.pixelSize(), 17);
  EXPECT_GT(singleLine, 17);
  EXPECT_LT(singleLine, 17 * 1.6);
}

TEST_F(QtTextMeasurerTest, ANarrowerWidthWrapsIntoMoreLines) {
  Size wide = measurer.measure(kSentence, font, 300, 0, 0);
  Size narrow = measurer.measure(kSentence, font, 100, 0, 0);
  Size unlimited = measurer.measure(kSentence, font, 0, 0, 0);
  EXPECT_EQ(unlimited.height, linesHigh(1));
  EXPECT_GT(unlimited.width, 300);
  EXPECT_LE(wide.width, 300);
  EXPECT_LE(narrow.width, 100);
  EXPECT_GT(wide.height, unlimited.height);
  EXPECT_GT(narrow.height, wide.height);

  // A word longer than the line is broken rather than let out of the width.
  Size longWord = measurer.measure("Supercalifragilisticexpialidocious", font, 60, 0, 0);
  EXPECT_LE(longWord.width, 60);
  EXPECT_GT(longWord.height, linesHigh(2));
}

TEST_F(QtTextMeasurerTest, MaxLinesCapsTheHeightAndSpacingGoesBetweenLines) {
  Size all = measurer.measure(kSentence, font, 100, 0, 0);
  // The rounded ratio gives the line count at 100 px. At least 4 lines are needed so that a cap of
  // 2 really cuts the text.
  int lines = static_cast<int>(std::lround(all.height / singleLine));
  ASSERT_GE(lines, 4);

  struct Case {
    int maxLines;
    double spacing;
    int shownLines;
  };
  // A cap of 0 shows every line, and a cap above the real count changes nothing.
  for (Case c : {Case{2, 0, 2}, Case{2, 6, 2}, Case{0, 6, lines}, Case{1, 6, 1},
                 Case{lines + 5, 3, lines}}) {
    SCOPED_TRACE("maxLines " + std::to_string(c.maxLines) + ", spacing " +
                 std::to_string(c.spacing));
    Size size = measurer.measure(kSentence, font, 100, c.maxLines, c.spacing);
    EXPECT_NEAR(size.height, linesHigh(c.shownLines, c.spacing), 1.0);
  }
}

TEST_F(QtTextMeasurerTest, MeasuresChineseAndWrapsItBetweenCharacters) {
  Size oneLine = measurer.measure(kChinese, font, 0, 0, 0);
  EXPECT_EQ(oneLine.height, linesHigh(1));
  EXPECT_NEAR(oneLine.width, 16 * 17, 16 * 17 * 0.1) << "a CJK character is about 1 em wide";

  // 17 * 5 + 1 = 86 px fits five 17 px characters, so 16 characters wrap into 4 lines.
  Size wrapped = measurer.measure(kChinese, font, 17 * 5 + 1, 0, 0);
  EXPECT_LE(wrapped.width, 17 * 5 + 1);
  EXPECT_NEAR(wrapped.height, linesHigh(4), 1.0) << "16 characters, 5 to a line";
}

TEST_F(QtTextMeasurerTest, NewlinesSizesAndEmptyText) {
  EXPECT_NEAR(measurer.measure("first\nsecond", font, 0, 0, 0).height, linesHigh(2), 1.0);
  EXPECT_GT(measurer.measure(kSentence, Font::system(20), 0, 0, 0).width,
            measurer.measure(kSentence, font, 0, 0, 0).width);
  // Empty text has no width but still the height of one line.
  Size empty = measurer.measure("", font, 100, 0, 0);
  EXPECT_EQ(empty.width, 0);
  EXPECT_EQ(empty.height, linesHigh(1));
}

}  // namespace
}  // namespace kavro
