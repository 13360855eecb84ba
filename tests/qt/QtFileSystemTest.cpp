/*
 * Checks QtFileSystem on a scratch directory: the caches directory is made when first asked for,
 * or under XDG_CACHE_HOME when none is given; a write replaces the whole file by putting a new one
 * in its place, and a failed write creates nothing; listing gives sorted names including hidden
 * ones, and nullopt for a missing directory or a plain file; reading gives the contents of regular
 * files only. names() lists the scratch root, so any temporary file a write left behind would show
 * up there.
 */
#include "qt/QtFileSystem.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QtGlobal>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "qt/QtTestApplication.h"
#include "support/ScratchDirectory.h"

namespace kavro {
namespace {

namespace fs = std::filesystem;

// Reads whatever is left in the stream through its buffer, used on a stream opened before the file
// was replaced.
std::string contentOf(std::istream& in) {
  std::stringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

class QtFileSystemTest : public ::testing::Test {
 protected:
  // value() throws when list gives nullopt, so this expects the scratch root to be listable.
  std::vector<std::string> names() { return files.list(scratch.path().string()).value(); }

  test::WithQtApplication application;
  test::ScratchDirectory scratch;
  // The caches path does not exist yet, which lets the first test check that nothing is made at
  // construction.
  QtFileSystem files{scratch.file("data/Caches")};
};

TEST_F(QtFileSystemTest, MakesTheCachesDirectoryWhenFirstAskedFor) {
  EXPECT_FALSE(fs::exists(scratch.file("data")));
  EXPECT_EQ(files.cachesDirectory(), scratch.file("data/Caches"));
  EXPECT_TRUE(fs::is_directory(scratch.file("data/Caches")));

  // Without a directory of its own, the platform's cache location.
  QByteArray saved = qgetenv("XDG_CACHE_HOME");
  // The variable is restored before any expectation runs, so a failing check cannot leave it
  // changed for later tests.
  qputenv("XDG_CACHE_HOME", QByteArray::fromStdString(scratch.file("xdg")));
  std::string platform = QtFileSystem().cachesDirectory();
  if (saved.isNull()) {
    qunsetenv("XDG_CACHE_HOME");
  } else {
    qputenv("XDG_CACHE_HOME", saved);
  }
  // rfind from position 0 tests for a prefix: the platform directory must lie under the scratch
  // "xdg/" directory.
  EXPECT_EQ(platform.rfind(scratch.file("xdg/"), 0), 0u) << platform;
  EXPECT_TRUE(fs::is_directory(platform));
}

TEST_F(QtFileSystemTest, WriteReplacesTheFileWholeLeavingNothingElseBehind) {
  std::string path = scratch.file("picture.png");
  std::string old = "old content";
  ASSERT_TRUE(files.write(path, old));
  std::ifstream openedBefore(path, std::ios::binary);

  // The explicit length counts every byte of the literal, so the NUL inside it and everything
  // after it are kept.
  std::string binary("new\0content\xff with a NUL", 24);
  ASSERT_TRUE(files.write(path, binary));
  EXPECT_EQ(files.read(path), binary);
  // A reader that had the file open still sees all of the old content: the new file
  // took the old one's place instead of being written over it.
  EXPECT_EQ(contentOf(openedBefore), old);
  // Only the target remains, so the replace left no temporary file beside it.
  EXPECT_EQ(names(), std::vector<std::string>{"picture.png"});
}

TEST_F(QtFileSystemTest, AFailedWriteChangesNothing) {
  EXPECT_FALSE(files.write(scratch.file("missing/picture.png"), "x"));
  // A missing parent directory makes the write fail without being created.
  EXPECT_FALSE(fs::exists(scratch.file("missing")));

  fs::create_directory(scratch.file("a directory"));
  EXPECT_FALSE(files.write(scratch.file("a directory"), "x"));
  EXPECT_TRUE(fs::is_directory(scratch.file("a directory")));
  EXPECT_EQ(names(), std::vector<std::string>{"a directory"});
  EXPECT_FALSE(files.write("", "x"));
}

TEST_F(QtFileSystemTest, ListsNamesSortedWithHiddenOnesAndNothingForAMissingDirectory) {
  // Files are made out of order, so the sorted result below has to come from list itself.
  for (const char* name : {"b.png", ".hidden", "a.png"}) std::ofstream(scratch.file(name)) << "x";
  fs::create_directory(scratch.file("sub"));
  EXPECT_EQ(names(), (std::vector<std::string>{".hidden", "a.png", "b.png", "sub"}));
  // An empty directory gives an empty list, while a missing directory or a plain file gives
  // nullopt.
  EXPECT_EQ(files.list(scratch.file("sub")), std::vector<std::string>{});
  EXPECT_EQ(files.list(scratch.file("missing")), std::nullopt);
  EXPECT_EQ(files.list(scratch.file("a.png")), std::nullopt);
}

TEST_F(QtFileSystemTest, ReadsRegularFilesOnly) {
  fs::create_directory(scratch.file("sub"));
  ASSERT_EQ(::mkfifo(scratch.file("fifo").c_str(), 0600), 0);
  EXPECT_EQ(files.read(scratch.file("missing")), std::nullopt);
  EXPECT_EQ(files.read(scratch.file("sub")), std::nullopt);
  EXPECT_EQ(files.read(scratch.file("fifo")), std::nullopt) << "and it did not block";
  // exists is true for any kind of entry, even ones read refuses.
  EXPECT_TRUE(files.exists(scratch.file("fifo")));
  EXPECT_TRUE(files.exists(scratch.file("sub")));
  EXPECT_FALSE(files.exists(scratch.file("missing")));

  // An empty regular file reads as an empty string, not nullopt.
  ASSERT_TRUE(files.write(scratch.file("empty"), ""));
  EXPECT_EQ(files.read(scratch.file("empty")), "");
}

}  // namespace
}  // namespace kavro
