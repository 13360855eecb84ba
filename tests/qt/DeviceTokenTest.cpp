/*
 * Checks that a device token is made once per installation and read back on later starts, is kept
 * beside the session store in a file only its owner may read or write, is replaced and kept again
 * when that file is damaged, and reaches the push registry's callback only once the main loop
 * runs. Each PosixKeyValueFile made on a path stands for a separate start of the client reading
 * that file afresh.
 */
#include "qt/DeviceToken.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "posix/PosixKeyValueFile.h"
#include "qt/QtPushRegistry.h"
#include "support/ManualMainLoop.h"
#include "support/ScratchDirectory.h"

namespace kavro {
namespace {

class QtDeviceTokenTest : public ::testing::Test {
 protected:
  // The token file of an installation whose session store lives in `directory`.
  std::string tokenPath(const std::string& directory) {
    // The token file lies in the session store's directory, so "kavro/session-store" gives
    // "kavro/device-token".
    return DeviceToken::pathNextTo(scratch.file(directory + "/session-store"));
  }

  test::ScratchDirectory scratch;
};

TEST_F(QtDeviceTokenTest, IsMadeOnceAndReadBackOnLaterStarts) {
  std::string path = tokenPath("kavro");
  EXPECT_EQ(path, scratch.file("kavro/device-token"));

  PosixKeyValueFile firstStart(path);
  std::string token = DeviceToken::loadOrCreate(firstStart);
  ASSERT_EQ(token.size(), DeviceToken::kSize);
  EXPECT_NE(token, std::string(DeviceToken::kSize, '\0'));

  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  // Only the permission bits are compared, and 0600 means read and write for the owner alone.
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  PosixKeyValueFile laterStart(path);
  EXPECT_EQ(DeviceToken::loadOrCreate(laterStart), token);

  PosixKeyValueFile otherInstallation(tokenPath("elsewhere"));
  EXPECT_NE(DeviceToken::loadOrCreate(otherInstallation), token);
}

TEST_F(QtDeviceTokenTest, ADamagedFileGetsANewTokenThatIsKept) {
  const std::string valid(64, 'a');
  const std::vector<std::string> damaged = {
      "",
      "not a token\n",
      valid,                   // no newline: cut short
      valid.substr(1) + "\n",  // a digit missing
      std::string(64, 'A') + "\n",
      valid + "\nmore\n",
      std::string(63, 'a') + "g\n",
      std::string(32, '\x01'),  // raw bytes
  };
  for (const std::string& content : damaged) {
    SCOPED_TRACE(content);
    std::string path = scratch.file("damaged");
    // The temporary stream truncates, writes and closes within this statement, so the content is
    // on disk before it is loaded.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
    PosixKeyValueFile file(path);
    std::string token = DeviceToken::loadOrCreate(file);
    EXPECT_EQ(token.size(), DeviceToken::kSize);
    // A fresh file object reads from disk again, so a matching token proves the replacement was
    // written, not just held in memory.
    PosixKeyValueFile again(path);
    EXPECT_EQ(DeviceToken::loadOrCreate(again), token) << "the new token was not kept";
  }

  std::string path = scratch.file("valid");
  std::ofstream(path) << valid << "\n";
  PosixKeyValueFile file(path);
  // Sixty-four lowercase hex digits and a newline are the only accepted form: each "aa" pair reads
  // back as one byte 0xaa, while uppercase digits, a missing newline or a 'g' above count as
  // damage.
  EXPECT_EQ(DeviceToken::loadOrCreate(file), std::string(DeviceToken::kSize, '\xaa'));
}

TEST_F(QtDeviceTokenTest, TheRegistryDeliversTheKeptTokenOnTheMainLoop) {
  test::ManualMainLoop loop;
  PosixKeyValueFile file(tokenPath("kavro"));
  QtPushRegistry registry(loop, file);
  std::vector<std::string> delivered;
  registry.registerForRemoteNotifications(
      [&](const std::string& token) { delivered.push_back(token); });
  // Delivery is posted to the loop rather than made from inside the call; runUntilIdle runs it.
  EXPECT_TRUE(delivered.empty()) << "delivered from inside the call";
  loop.runUntilIdle();
  ASSERT_EQ(delivered.size(), 1u);

  PosixKeyValueFile laterStart(tokenPath("kavro"));
  EXPECT_EQ(delivered.front(), DeviceToken::loadOrCreate(laterStart));

  // Registering again hands over the same kept token rather than making a new one.
  registry.registerForRemoteNotifications(
      [&](const std::string& token) { delivered.push_back(token); });
  loop.runUntilIdle();
  ASSERT_EQ(delivered.size(), 2u);
  EXPECT_EQ(delivered[1], delivered[0]);
}

}  // namespace
}  // namespace kavro
