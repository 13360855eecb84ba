/*
 * Checks that the artwork library resolves picture names to SVG or PNG files in a directory and
 * renders them at a requested pixel size. It also checks that the pictures kept in the tree match
 * what the make-artwork Python script generates. Several tests run that script as a child process,
 * with --list for the names it draws or --out to regenerate into a temporary directory. They
 * compare its output with the library and with the names the screens use. The other tests build
 * small libraries over temporary directories to pin the lookup rules: suffix handling, SVG over
 * PNG, fallback, refused paths, caching and one-time error reports.
 */
#include "qt/ArtworkLibrary.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "QtTestApplication.h"

namespace kavro {
namespace {

// Path to the generator script, relative to the resources directory fixed at build time.
const QString kMakeArtwork = QStringLiteral(KAVRO_RESOURCES_DIR "/../scripts/make-artwork");

// Every picture name as the screens spell it, ".png" included where they write it.
const std::vector<std::string> kNamesAsScreensSpellThem = {
    "btnAttpicBg.png",
    "buttonBlue",
    "buttonDarkGray",
    "fire_background",
    "imgAttpic.png",
    "imgBtn.png",
    "imgBtnR.png",
    "imgCheck1",
    "imgCheck2",
    "imgCheckpoint2",
    "imgCorrectAns",
    "imgDownloadatt",
    "imgDownloadattBg",
    "imgIndicator",
    "imgInput",
    "imgInput.png",
    "imgInput300",
    "imgInput300G",
    "imgInputG",
    "imgInputG.png",
    "imgKeepLogin",
    "imgKeepLoginOn",
    "imgLessonlistEmpty.png",
    "imgMediabtn",
    "imgMedialineEnd",
    "imgMedialineStart",
    "imgMedialineStartGray",
    "imgOptionAns",
    "imgOptionBody",
    "imgOptionBodyG",
    "imgOptionBodyS",
    "imgOptionBtn",
    "imgOptionBtnG",
    "imgOptionBtnS",
    "imgOptionHeader",
    "imgOptionHeaderG",
    "imgOptionHeaderS",
    "imgPlaying",
    "imgQBody.png",
    "imgQBtn",
    "imgQHeader.png",
    "imgReloading",
    "imgReloadman",
    "imgReplyBgClose",
    "imgRollCall.png",
    "imgRollCallS1.png",
    "imgRollCallS2.png",
    "imgRollCallS3.png",
    "imgRollcall1",
    "imgRollcall2",
    "imgRollcall3",
    "imgSelectedBtm.png",
    "imgSemesterBody.png",
    "imgSemesterBtn.png",
    "imgSemesterHeader",
    "imgSuspend",
    "imgTab5QBody.png",
    "imgTab5QBtm",
    "imgTab5QBtm.png",
    "imgTab5QBtnLine",
    "imgTab5QHeaher.png",
    "imgTag",
    "imgTeamBgBody",
    "imgTeamBgBtn",
    "imgTeamBgHeader",
    "imgTeamPersonal",
    "imgTimeBgBody",
    "imgTimeBgEnd",
    "imgTimeBgHead",
    "imgTopBgShadow2",
    "loading",
    "student_default_icon",
};

// exitCode stays -1 when the script timed out or did not exit normally, so a test expecting 0
// fails instead of reading partial output.
struct ProcessResult {
  int exitCode = -1;
  QByteArray output;
};

ProcessResult runGenerator(const QStringList& arguments) {
  QProcess process;
  // Standard error passes straight through to the test's own stderr; only standard output is
  // captured for parsing.
  process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process.start(QStringLiteral("python3"), QStringList{kMakeArtwork} + arguments);
  ProcessResult result;
  // Waits at most 60 seconds. A timeout or crash returns the default result with empty output.
  if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit) {
    return result;
  }
  result.exitCode = process.exitCode();
  result.output = process.readAllStandardOutput();
  return result;
}

// The names the generator draws, from `make-artwork --list`.
std::vector<std::string> generatorNames() {
  // One name per line. Blank lines, including the one after the final newline, are dropped.
  ProcessResult result = runGenerator({QStringLiteral("--list")});
  // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions returning
  // void. Callers still fail on an empty list.
  EXPECT_EQ(result.exitCode, 0) << "make-artwork --list failed";
  std::vector<std::string> names;
  for (const QByteArray& line : result.output.split('\n')) {
    if (!line.isEmpty()) names.push_back(line.toStdString());
  }
  return names;
}

// Counts pixels with any alpha above zero, so a fully transparent render scores 0.
int countOpaquePixels(const QImage& image) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (qAlpha(image.pixel(x, y)) > 0) ++count;
    }
  }
  return count;
}

// Compares all four channels, alpha included, allowing a difference of up to 6 levels each by
// default.
bool closeTo(QColor actual, QColor expected, int tolerance = 6) {
  return std::abs(actual.red() - expected.red()) <= tolerance &&
         std::abs(actual.green() - expected.green()) <= tolerance &&
         std::abs(actual.blue() - expected.blue()) <= tolerance &&
         std::abs(actual.alpha() - expected.alpha()) <= tolerance;
}

// Pixel size for a 2x screen, rounding each side up: 10.25 by 7 points gives 21 by 14 pixels.
QSize twice(QSizeF points) {
  return QSize(static_cast<int>(std::ceil(points.width() * 2)),
               static_cast<int>(std::ceil(points.height() * 2)));
}

// A failed ASSERT here returns only from this helper, so the calling test carries on after it.
void writeFile(const QString& path, const QByteArray& contents) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
  file.write(contents);
}

// An SVG whose viewBox is width by height, filled with one colour. The library takes a picture's
// natural size from that viewBox.
QByteArray svgOfSize(int width, int height, const char* fill) {
  return QStringLiteral(
             "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 %1 %2\">"
             "<rect width=\"%1\" height=\"%2\" fill=\"%3\"/></svg>")
      .arg(width)
      .arg(height)
      .arg(QString::fromLatin1(fill))
      .toUtf8();
}

class ArtworkLibraryTest : public ::testing::Test {
 protected:
  // Makes sure the Qt application object exists before any test renders.
  void SetUp() override { test::qtApplication(); }
  ArtworkLibrary library_;
};

TEST_F(ArtworkLibraryTest, EveryGeneratedPictureResolvesAndRendersAtTwiceItsSize) {
  const std::vector<std::string> names = generatorNames();
  ASSERT_FALSE(names.empty());
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(library_.contains(name));
    const QSizeF points = library_.naturalSize(name);
    // isEmpty also catches a zero or negative side, not just a missing picture.
    ASSERT_FALSE(points.isEmpty());
    // Nothing is larger than the phone's screen.
    EXPECT_LE(points.width(), 320);
    EXPECT_LE(points.height(), 568);
    // twice rounds up, so the rendered image must match that rounded size exactly.
    const QImage image = library_.render(name, twice(points));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), twice(points));
    EXPECT_GT(countOpaquePixels(image), 0);
  }
}

TEST_F(ArtworkLibraryTest, GeneratorDrawsExactlyTheNamesTheScreensUse) {
  std::set<std::string> expected;
  for (const std::string& name : kNamesAsScreensSpellThem) {
    // Screen spellings collapse to base names, so imgInput and imgInput.png count once. The
    // generator must draw exactly that set, no more and no fewer.
    expected.insert(ArtworkLibrary::baseName(name));
  }
  const std::vector<std::string> generated = generatorNames();
  EXPECT_EQ(std::set<std::string>(generated.begin(), generated.end()), expected);
  for (const std::string& name : kNamesAsScreensSpellThem) {
    EXPECT_TRUE(library_.contains(name)) << name;
  }
}

TEST_F(ArtworkLibraryTest, PicturesInTheTreeAreTheGeneratorsCurrentOutput) {
  QTemporaryDir out;
  ASSERT_TRUE(out.isValid());
  ASSERT_EQ(runGenerator({QStringLiteral("--out"), out.path()}).exitCode, 0);
  const QDir generated(out.path());
  // Every freshly generated SVG must exist, byte for byte, in the kept images directory. PNGs and
  // extra kept files are not compared.
  const QDir committed(ArtworkLibrary::defaultImagesDirectory());
  const QStringList files = generated.entryList({QStringLiteral("*.svg")}, QDir::Files);
  ASSERT_FALSE(files.isEmpty());
  for (const QString& file : files) {
    QFile fresh(generated.filePath(file));
    QFile kept(committed.filePath(file));
    ASSERT_TRUE(fresh.open(QIODevice::ReadOnly));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly))
        << file.toStdString() << " is missing: run scripts/make-artwork";
    EXPECT_EQ(fresh.readAll(), kept.readAll())
        << file.toStdString() << " is stale: run scripts/make-artwork";
  }
}

TEST_F(ArtworkLibraryTest, NameWithAndWithoutPngIsOnePicture) {
  EXPECT_EQ(ArtworkLibrary::baseName("imgBtn.png"), "imgBtn");
  EXPECT_EQ(ArtworkLibrary::baseName("imgBtn"), "imgBtn");
  EXPECT_EQ(library_.naturalSize("imgBtn.png"), library_.naturalSize("imgBtn"));

  // Both spellings must give equal images at the same pixel size.
  const QImage withSuffix = library_.render("imgBtn.png", QSize(200, 40));
  const QImage without = library_.render("imgBtn", QSize(200, 40));
  ASSERT_FALSE(withSuffix.isNull());
  EXPECT_EQ(withSuffix, without);
  // The field frame in error is another picture, so the comparison above means something.
  EXPECT_NE(library_.render("imgBtnR.png", QSize(200, 40)), without);
}

TEST_F(ArtworkLibraryTest, UnknownNameGivesNothing) {
  EXPECT_FALSE(library_.contains("imgNoSuchPicture"));
  EXPECT_TRUE(library_.naturalSize("imgNoSuchPicture").isEmpty());
  EXPECT_TRUE(library_.render("imgNoSuchPicture", QSize(20, 20)).isNull());
  // Neither an empty name nor the suffix alone names a picture.
  EXPECT_FALSE(library_.contains(""));
  EXPECT_FALSE(library_.contains(".png"));
}

TEST_F(ArtworkLibraryTest, NamesThatWouldLeaveTheDirectoryAreUnknown) {
  EXPECT_TRUE(library_.contains("imgBtn"));
  // Any name with a path part is refused, even ./imgBtn, which would stay inside the directory.
  EXPECT_FALSE(library_.contains("../images/imgBtn"));
  EXPECT_FALSE(library_.contains("./imgBtn"));
  EXPECT_FALSE(library_.contains("sub\\imgBtn"));
}

TEST_F(ArtworkLibraryTest, UnknownNameIsReportedOnceOnStandardError) {
  ::testing::internal::CaptureStderr();
  // contains, render and naturalSize, with and without .png, all look up one unknown name. It must
  // be mentioned once in total, so the report is remembered across calls and spellings.
  library_.contains("imgReportedOnce");
  library_.render("imgReportedOnce", QSize(10, 10));
  library_.naturalSize("imgReportedOnce.png");
  const std::string output = ::testing::internal::GetCapturedStderr();
  std::size_t mentions = 0;
  for (std::size_t at = output.find("imgReportedOnce"); at != std::string::npos;
       at = output.find("imgReportedOnce", at + 1)) {
    ++mentions;
  }
  EXPECT_EQ(mentions, 1u) << output;
}

TEST_F(ArtworkLibraryTest, RenderStretchesToThePixelsAskedFor) {
  // 300 by 30 pixels, stretched from the picture's own proportions.
  const QImage image = library_.render("imgInput", QSize(300, 30));
  ASSERT_EQ(image.size(), QSize(300, 30));
  // The ready send button is the accent colour (23, 98, 173) in the middle.
  EXPECT_TRUE(closeTo(image.pixelColor(150, 15), QColor(23, 98, 173)))
      << image.pixelColor(150, 15).name().toStdString();
  // Its corners are rounded, so the very corner stays clear.
  EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
}

TEST_F(ArtworkLibraryTest, RejectedFieldFrameHasARedBorderAndPaleInside) {
  const QSizeF points = library_.naturalSize("imgBtnR.png");
  const QImage image = library_.render("imgBtnR.png", twice(points));
  ASSERT_FALSE(image.isNull());
  // Row 1 at mid-width lies on the border; the centre lies inside. The border's red must exceed
  // its green by more than 60, and the inside must be near white in red and green.
  const QColor border = image.pixelColor(image.width() / 2, 1);
  const QColor inside = image.pixelColor(image.width() / 2, image.height() / 2);
  EXPECT_GT(border.red(), border.green() + 60) << border.name().toStdString();
  EXPECT_GT(inside.red(), 240);
  EXPECT_GT(inside.green(), 220);
}

TEST_F(ArtworkLibraryTest, RepeatedRenderComesFromTheCache) {
  const QImage first = library_.render("loading", QSize(80, 80));
  const QImage second = library_.render("loading", QSize(80, 80));
  ASSERT_FALSE(first.isNull());
  // Equal cache keys mean the second call returned the same image data, not a fresh drawing. A
  // different size is cached separately.
  EXPECT_EQ(first.cacheKey(), second.cacheKey());
  const QImage other = library_.render("loading", QSize(40, 40));
  EXPECT_NE(other.cacheKey(), first.cacheKey());
  EXPECT_EQ(other.size(), QSize(40, 40));
}

TEST_F(ArtworkLibraryTest, EmptyOrHugePixelSizeGivesNothing) {
  EXPECT_TRUE(library_.render("imgBtn", QSize(0, 10)).isNull());
  EXPECT_TRUE(library_.render("imgBtn", QSize(10, -1)).isNull());
  // Zero or negative sides and a 100000-pixel width all give a null image.
  EXPECT_TRUE(library_.render("imgBtn", QSize(100000, 10)).isNull());
}

TEST_F(ArtworkLibraryTest, SvgNaturalSizeIsItsViewBoxAndPngIsDrawnAtTwice) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  writeFile(dir.filePath("vector.svg"), svgOfSize(30, 20, "#ff0000"));
  // A 60 by 40 PNG counts as a 2x picture, so its natural size is 30 by 20 points, equal to the
  // SVG's viewBox.
  QImage bitmap(60, 40, QImage::Format_ARGB32);
  bitmap.fill(QColor(0, 0, 255));
  ASSERT_TRUE(bitmap.save(dir.filePath("bitmap.png")));

  ArtworkLibrary library(dir.path());
  EXPECT_EQ(library.naturalSize("vector"), QSizeF(30, 20));
  EXPECT_EQ(library.naturalSize("bitmap.png"), QSizeF(30, 20));

  // vector.png finds vector.svg because the suffix is dropped before lookup. Here it is rendered
  // at three times its natural size.
  const QImage vector = library.render("vector.png", QSize(90, 60));
  ASSERT_EQ(vector.size(), QSize(90, 60));
  EXPECT_TRUE(closeTo(vector.pixelColor(45, 30), QColor(255, 0, 0)));
  // The bitmap drawn at half its pixel size keeps its fill colour.
  const QImage scaled = library.render("bitmap", QSize(30, 20));
  ASSERT_EQ(scaled.size(), QSize(30, 20));
  EXPECT_TRUE(closeTo(scaled.pixelColor(15, 10), QColor(0, 0, 255)));
}

TEST_F(ArtworkLibraryTest, SvgIsPreferredOverPngOfTheSameName) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  writeFile(dir.filePath("both.svg"), svgOfSize(10, 10, "#00ff00"));
  QImage bitmap(50, 50, QImage::Format_ARGB32);
  bitmap.fill(QColor(0, 0, 255));
  ASSERT_TRUE(bitmap.save(dir.filePath("both.png")));

  ArtworkLibrary library(dir.path());
  // A 10 by 10 size, rather than the PNG's 25 by 25 points, shows that the SVG was chosen.
  EXPECT_EQ(library.naturalSize("both"), QSizeF(10, 10));
  EXPECT_TRUE(closeTo(library.render("both", QSize(8, 8)).pixelColor(4, 4), QColor(0, 255, 0)));
}

TEST_F(ArtworkLibraryTest, BrokenSvgFallsBackToPngOrIsUnknown) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  writeFile(dir.filePath("broken.svg"), "<svg this is not");
  writeFile(dir.filePath("rescued.svg"), "not an svg at all");
  QImage bitmap(8, 6, QImage::Format_ARGB32);
  bitmap.fill(QColor(0, 0, 255));
  ASSERT_TRUE(bitmap.save(dir.filePath("rescued.png")));

  ArtworkLibrary library(dir.path());
  ::testing::internal::CaptureStderr();  // Qt and the library complain about the bad files
  // broken has only an unreadable SVG, so it is unknown. rescued pairs an unreadable SVG with an 8
  // by 6 PNG, giving 4 by 3 points from the PNG.
  EXPECT_FALSE(library.contains("broken"));
  EXPECT_EQ(library.naturalSize("rescued"), QSizeF(4, 3));
  ::testing::internal::GetCapturedStderr();
}

TEST_F(ArtworkLibraryTest, NamesListsEachPictureOnce) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  writeFile(dir.filePath("b.svg"), svgOfSize(4, 4, "#000000"));
  writeFile(dir.filePath("a.svg"), svgOfSize(4, 4, "#000000"));
  QImage bitmap(4, 4, QImage::Format_ARGB32);
  bitmap.fill(Qt::black);
  ASSERT_TRUE(bitmap.save(dir.filePath("a.png")));
  writeFile(dir.filePath("notes.txt"), "not a picture");

  ArtworkLibrary library(dir.path());
  // a appears once although it has both files, notes.txt is ignored, and the list comes back
  // sorted even though b was written first.
  EXPECT_EQ(library.names(), (std::vector<std::string>{"a", "b"}));
}

TEST_F(ArtworkLibraryTest, DefaultDirectoryListsEveryGeneratedName) {
  const std::vector<std::string> generated = generatorNames();
  const std::vector<std::string> listed = library_.names();
  for (const std::string& name : generated) {
    // binary_search relies on names() being sorted. The default directory may hold more pictures
    // than the generator lists.
    EXPECT_TRUE(std::binary_search(listed.begin(), listed.end(), name)) << name;
  }
}

}  // namespace
}  // namespace kavro
