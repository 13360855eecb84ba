/*
 * Tests QtImagePicker with a real file dialog driven from code. The fixture writes a 6 x 4 green
 * PNG, and a text file named like a PNG, into a scratch directory that the picker opens on. pick()
 * records each ImagePtr the picker delivers in results, where a null one means no picture.
 * choose() selects a file and accepts the open dialog as a user would. The tests spin the Qt loop
 * until a result arrives, since they expect nothing from inside the call itself.
 */
#include "qt/QtImagePicker.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileDialog>
#include <QImage>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "qt/QtImageCodec.h"
#include "qt/QtMainLoop.h"
#include "qt/QtTestApplication.h"
#include "support/ScratchDirectory.h"

namespace kavro {
namespace {

using namespace std::chrono_literals;
using test::runQtFor;
using test::runQtUntil;

class QtImagePickerTest : public ::testing::Test {
 protected:
  QtImagePickerTest() {
    QImage picture(6, 4, QImage::Format_RGBA8888);
    picture.fill(QColor(10, 200, 30));
    picture.save(QString::fromStdString(scratch.file("photo.png")));
    // Picture extension but text content, for the not-a-picture case.
    std::ofstream(scratch.file("notes.png")) << "not really a picture";
  }

  // Asks for a picture; the results are collected in `results`.
  void pick(ImageSource source = ImageSource::PhotoLibrary) {
    // Every result is appended, so a test can see a single null even where two requests were made.
    picker.pickImage(source, [this](ImagePtr image) { results.push_back(std::move(image)); });
  }

  // Chooses `name` in the open dialog, as the student would.
  void choose(const std::string& name) {
    ASSERT_TRUE(picker.dialog());
    picker.dialog()->selectFile(QString::fromStdString(scratch.file(name)));
    static_cast<QDialog*>(picker.dialog())->accept();  // QFileDialog hides accept()
  }

  test::WithQtApplication application;
  test::ScratchDirectory scratch;
  QtMainLoop loop;
  QtImageCodec codec;
  // Declared after the loop, codec and scratch directory it uses, so they exist when it is built;
  // the last argument is the folder the dialog opens on.
  QtImagePicker picker{loop, codec, nullptr, scratch.path().string()};
  std::vector<ImagePtr> results;
};

TEST_F(QtImagePickerTest, ThePhotoLibraryIsAFileDialogAndThereIsNoCamera) {
  EXPECT_TRUE(picker.isSourceAvailable(ImageSource::PhotoLibrary));
  EXPECT_FALSE(picker.isSourceAvailable(ImageSource::Camera));

  pick(ImageSource::Camera);
  EXPECT_FALSE(picker.dialog());
  EXPECT_TRUE(results.empty()) << "told from inside the call";
  ASSERT_TRUE(runQtUntil([&] { return !results.empty(); }));
  // A source that is not available gives a null result on the loop, and no dialog opens.
  EXPECT_EQ(results, std::vector<ImagePtr>{nullptr});

  pick();
  ASSERT_TRUE(picker.dialog());
  EXPECT_TRUE(picker.dialog()->isVisible());
  // Canonical paths on both sides, so symlinks in the scratch path don't break the comparison.
  EXPECT_EQ(QDir(picker.dialog()->directory()).canonicalPath().toStdString(),
            std::filesystem::canonical(scratch.path()).string());
}

TEST_F(QtImagePickerTest, AChosenPictureArrivesDecodedOnTheMainLoop) {
  pick();
  choose("photo.png");
  EXPECT_TRUE(results.empty()) << "told from inside the dialog";
  ASSERT_TRUE(runQtUntil([&] { return !results.empty(); }));
  ASSERT_EQ(results.size(), 1u);
  ASSERT_TRUE(results[0]);
  EXPECT_EQ(results[0]->pixelWidth, 6);
  EXPECT_EQ(results[0]->pixelHeight, 4);
  // Byte 1 is the green channel of the first pixel, painted as 200.
  EXPECT_EQ(results[0]->rgba[1], 200);
  runQtFor(20ms);
  EXPECT_FALSE(picker.dialog()) << "the dialog stayed open";
}

TEST_F(QtImagePickerTest, CancellingOrChoosingANonPictureGivesNothing) {
  struct Case {
    const char* name;
    std::function<void()> act;
  };
  const Case cases[] = {
      {"cancelled", [this] { picker.dialog()->reject(); }},
      {"not a picture", [this] { choose("notes.png"); }},
      {"asked again while open", [this] { pick(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    results.clear();
    pick();
    c.act();
    ASSERT_TRUE(runQtUntil([&] { return !results.empty(); }));
    runQtFor(20ms);
    // Each case must end with exactly one null result.
    EXPECT_EQ(results, std::vector<ImagePtr>{nullptr});
    // In the ask-again case a dialog may still be open. Closing it here and running the loop lets
    // its result arrive before the next case clears the list.
    if (picker.dialog()) picker.dialog()->reject();
    runQtFor(10ms);
  }
}

TEST_F(QtImagePickerTest, OpensOnThePicturesFolder) {
  QByteArray savedHome = qgetenv("HOME");
  QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
  // HOME and the config directory point into the scratch folder, so the default pictures folder
  // the picker falls back to lies there too.
  qputenv("HOME", QByteArray::fromStdString(scratch.path().string()));
  qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(scratch.file("config")));
  std::filesystem::create_directory(scratch.file("Pictures"));

  // Built without a start folder, unlike the fixture's picker.
  QtImagePicker defaultPicker(loop, codec);
  defaultPicker.pickImage(ImageSource::PhotoLibrary, [](ImagePtr) {});
  ASSERT_TRUE(defaultPicker.dialog());
  std::string directory = QDir(defaultPicker.dialog()->directory()).canonicalPath().toStdString();
  defaultPicker.dialog()->reject();

  // The environment is restored before the comparison, so a mismatch still leaves it as it was.
  qputenv("HOME", savedHome);
  if (savedConfig.isNull()) {
    qunsetenv("XDG_CONFIG_HOME");
  } else {
    qputenv("XDG_CONFIG_HOME", savedConfig);
  }
  EXPECT_EQ(directory, std::filesystem::canonical(scratch.file("Pictures")).string());
}

}  // namespace
}  // namespace kavro
