#include "qt/LazyMediaPlayerFactory.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLibrary>

#include "qt/QtTestApplication.h"

namespace kavro {
namespace {

TEST(LazyMediaPlayerFactoryTest, LoadsTheMediaModuleAtTheFirstPlayerOnly) {
  test::qtApplication();
  // The module built beside the client (the tests link it too, so this checks the entry
  // point and the lazy load, not the library search).
  LazyMediaPlayerFactory factory(std::string(KAVRO_MEDIA_MODULE_PATH));
  EXPECT_FALSE(factory.isLoaded());
  auto first = factory.makePlayer();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(factory.isLoaded());
  auto second = factory.makePlayer();
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first.get(), second.get());
}

TEST(LazyMediaPlayerFactoryTest, AMissingModuleGivesNoPlayerAndIsNotRetried) {
  test::qtApplication();
  LazyMediaPlayerFactory factory("/nonexistent/libkavro-media.so");
  testing::internal::CaptureStderr();
  EXPECT_EQ(factory.makePlayer(), nullptr);
  EXPECT_EQ(factory.makePlayer(), nullptr);
  std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("no sound playback"), std::string::npos);
  EXPECT_EQ(said.find("no sound playback"), said.rfind("no sound playback"));  // said once
  EXPECT_FALSE(factory.isLoaded());
}

}  // namespace
}  // namespace kavro
