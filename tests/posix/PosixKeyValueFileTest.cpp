#include "posix/PosixKeyValueFile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/ScratchDirectory.h"

namespace kavro {
namespace {

namespace fs = std::filesystem;

mode_t modeOf(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return 0;
  return status.st_mode & 07777;
}

void writePlainFile(const std::string& path, const std::string& content, mode_t mode) {
  std::ofstream(path, std::ios::binary) << content;
  ::chmod(path.c_str(), mode);
}

std::vector<std::string> namesIn(const fs::path& directory) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory))
    names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());  // directory order depends on the file system
  return names;
}

// Runs with no umask, so that a file or directory created with a mode wider than 0600 or
// 0700 shows it instead of being narrowed by the usual umask of 022 or 077.
class PosixKeyValueFileTest : public ::testing::Test {
 protected:
  ~PosixKeyValueFileTest() override { ::umask(savedUmask_); }

  test::ScratchDirectory dir_;
  std::string path_ = dir_.file("session.json");

 private:
  mode_t savedUmask_ = ::umask(0);
};

TEST_F(PosixKeyValueFileTest, ReplacedContentReadsBackByteForByte) {
  PosixKeyValueFile file(path_);
  // Larger than one read buffer, with NUL bytes and bytes that are not UTF-8.
  std::string content;
  for (int i = 0; i < 100'000; ++i) content.push_back(static_cast<char>(i * 7));
  ASSERT_TRUE(file.replace("first"));
  ASSERT_TRUE(file.replace(content));
  EXPECT_EQ(file.read(), content);
  EXPECT_EQ(PosixKeyValueFile(path_).read(), content);
  ASSERT_TRUE(file.replace(""));
  EXPECT_EQ(file.read(), "");
  EXPECT_EQ(namesIn(dir_.path()), std::vector<std::string>{"session.json"});
}

TEST_F(PosixKeyValueFileTest, ReadReportsEveryFailureButAMissingFile) {
  writePlainFile(dir_.file("plain"), "x", 0600);
  fs::create_directory(dir_.file("directory"));
  struct Case {
    const char* name;
    std::string path;
    const char* reason;  // expected on standard error; nullptr for silence
  };
  const Case cases[] = {
      {"missing file", dir_.file("missing.json"), nullptr},
      {"a directory", dir_.file("directory"), "not a regular file"},
      {"parent is a file", dir_.file("plain") + "/session.json", "Not a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::internal::CaptureStderr();
    std::optional<std::string> content = PosixKeyValueFile(c.path).read();
    std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(content, std::nullopt);
    if (c.reason) {
      EXPECT_NE(errors.find(c.path), std::string::npos) << errors;
      EXPECT_NE(errors.find(c.reason), std::string::npos) << errors;
    } else {
      EXPECT_EQ(errors, "");
    }
  }
}

TEST_F(PosixKeyValueFileTest, FileIsPrivateToItsOwnerEvenWhenAnOlderFileWasNot) {
  writePlainFile(path_, "old token", 0644);
  ASSERT_TRUE(PosixKeyValueFile(path_).replace("new token"));
  EXPECT_EQ(modeOf(path_), 0600u);

  // A fresh file in directories that do not exist yet.
  std::string nested = dir_.file("a/b/session.json");
  ASSERT_TRUE(PosixKeyValueFile(nested).replace("token"));
  EXPECT_EQ(modeOf(nested), 0600u);
  EXPECT_EQ(modeOf(dir_.file("a")), 0700u);
  EXPECT_EQ(modeOf(dir_.file("a/b")), 0700u);
  EXPECT_EQ(PosixKeyValueFile(nested).read(), "token");
}

TEST_F(PosixKeyValueFileTest, ReadingAnOlderOpenFileMakesItPrivate) {
  writePlainFile(path_, "old token", 0644);
  EXPECT_EQ(PosixKeyValueFile(path_).read(), "old token");
  EXPECT_EQ(modeOf(path_), 0600u);
}

TEST_F(PosixKeyValueFileTest, ReplaceFailsWithTheReasonWhenTheParentIsAFile) {
  // A regular file where the directory should be: refused even when running as root.
  std::string parent = dir_.file("plain");
  writePlainFile(parent, "not a directory", 0600);
  PosixKeyValueFile file(parent + "/session.json");
  testing::internal::CaptureStderr();
  bool replaced = file.replace("token");
  std::string errors = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(replaced);
  EXPECT_NE(errors.find(parent), std::string::npos) << errors;
  EXPECT_NE(errors.find("Not a directory"), std::string::npos) << errors;
  EXPECT_EQ(PosixKeyValueFile(parent).read(), "not a directory");
}

TEST_F(PosixKeyValueFileTest, AFifoInThePlaceOfTheFileDoesNotBlock) {
  ASSERT_EQ(::mkfifo(path_.c_str(), 0600), 0);
  testing::internal::CaptureStderr();
  EXPECT_EQ(PosixKeyValueFile(path_).read(), std::nullopt);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("not a regular file"), std::string::npos);
}

TEST_F(PosixKeyValueFileTest, FailedWriteKeepsTheOldContentAndLeavesNoTemporaryFile) {
  ASSERT_TRUE(PosixKeyValueFile(path_).replace("old content"));
  // A child whose files may not grow past 4 KiB (a limit that binds root too) tries to
  // write 64 KiB: the first write is partial and the next one fails.
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = 4096;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    bool replaced = PosixKeyValueFile(path_).replace(std::string(64 * 1024, 'n'));
    ::_exit(replaced ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1) << "the replace should have failed";
  EXPECT_EQ(PosixKeyValueFile(path_).read(), "old content");
  EXPECT_EQ(namesIn(dir_.path()), std::vector<std::string>{"session.json"});
}

TEST_F(PosixKeyValueFileTest, KilledReplaceLeavesTheOldOrTheNewContent) {
  // Contents of different sizes, so that a torn or truncated file differs from both.
  const std::string oldContent = std::string(1 << 20, 'o') + "old end";
  const std::string newContent = std::string(3 << 20, 'n') + "new end";
  ASSERT_TRUE(PosixKeyValueFile(path_).replace(oldContent));

  for (int round = 0; round < 16; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(ready[0]);
      ::alarm(10);  // never outlives a parent that failed before killing it
      PosixKeyValueFile file(path_);
      char byte = 1;
      (void)!::write(ready[1], &byte, 1);
      for (;;) {
        file.replace(newContent);
        file.replace(oldContent);
      }
    }
    ::close(ready[1]);
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    // Kill it at a different moment of its loop each round.
    std::this_thread::sleep_for(std::chrono::microseconds(round * 1500));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));

    std::optional<std::string> content = PosixKeyValueFile(path_).read();
    ASSERT_TRUE(content.has_value());
    EXPECT_TRUE(*content == oldContent || *content == newContent)
        << "a file of " << content->size() << " bytes is neither";
    EXPECT_EQ(modeOf(path_), 0600u);
  }

  // A later replace clears away the temporary files of the killed ones once they are a
  // minute old, but not one that may belong to a replace running right now.
  ASSERT_TRUE(
      PosixKeyValueFile((dir_.path() / ".session.json.tmp.OLD123").string()).replace("left over"));
  for (const auto& name : namesIn(dir_.path())) {
    if (name == "session.json") continue;
    timespec old[2] = {{0, UTIME_OMIT}, {::time(nullptr) - 120, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (dir_.path() / name).c_str(), old, 0), 0);
  }
  std::string running = (dir_.path() / ".session.json.tmp.ABCDEF").string();
  ASSERT_TRUE(PosixKeyValueFile(running).replace("a replace in progress"));
  ASSERT_TRUE(PosixKeyValueFile(path_).replace("after"));
  EXPECT_EQ(namesIn(dir_.path()),
            (std::vector<std::string>{".session.json.tmp.ABCDEF", "session.json"}));
}

}  // namespace
}  // namespace kavro
