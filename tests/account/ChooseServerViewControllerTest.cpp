/*
 * Checks each server choice on the chooser screen. A tap on the choice's view must store that
 * server's address, write it through to the file, and replace the navigation stack with the
 * sign-in screen.
 */
#include "account/ChooseServerViewController.h"

#include <gtest/gtest.h>

#include "app/SessionKeys.h"
#include "support/MemoryKeyValueFile.h"
#include "support/ScriptedHttpClient.h"
#include "support/ToolkitFixture.h"

namespace kavro {
namespace {

// The four cases cover both image choices and the two tap targets "tapDev" and "tapIP", each with
// its expected address.
TEST(ChooseServer, EachChoiceStoresItsServerAndOpensTheSignInScreenInItsPlace) {
  struct Case {
    const char* target;
    std::string server;
  } cases[] = {{"secondServerImageView", "https://b.example.edu"},
               {"thirdServerImageView", "https://c.example.edu"},
               {"tapDev", "https://dev.example.edu"},
               {"tapIP", "http://192.168.0.9"}};
  for (const auto& c : cases) {
    // Each case builds a fresh fixture, file, store and client, so a server stored by one case
    // cannot make the next pass.
    test::ToolkitFixture f;
    test::MemoryKeyValueFile file;
    SessionStore store(file);
    test::ScriptedHttpClient http(f.loop);
    ScreenContext context{f.app, store, http, f.loop};
    AppConfiguration configuration;
    configuration.secondServer.baseURL = "https://b.example.edu";
    configuration.thirdServer.baseURL = "https://c.example.edu";
    configuration.developmentServer.baseURL = "https://dev.example.edu";
    configuration.localServer.baseURL = "http://192.168.0.9";
    std::shared_ptr<test::RecordingScreen> signIn;
    // The segue keeps the screen it makes, so the test can compare it with the top of the stack.
    f.app.registerSegue("goLoginPage", SegueKind::ReplaceStack,
                        [&] { return signIn = f.screen("Login"); });
    auto chooser = std::make_shared<ChooseServerViewController>(context, configuration);
    auto nav = f.showInNavigation(chooser);
    View* target = chooser->view()->viewNamed(c.target);
    ASSERT_NE(target, nullptr) << c.target;
    // The tap is sent at the target's centre, converted out of its own coordinates, so it passes
    // through the app's hit testing like a finger.
    f.app.tap(target->convertPointTo(target->bounds().center(), nullptr));
    EXPECT_EQ(store.objectForKey(sessionKeys::serverURL), c.server) << c.target;
    // A second store over the same file shows the choice reached the file, not just memory.
    EXPECT_EQ(SessionStore(file).objectForKey(sessionKeys::serverURL), c.server);
    ASSERT_EQ(nav->size(), 1u);  // the sign-in screen is the first screen of the stack
    EXPECT_EQ(nav->topViewController(), signIn.get());
  }
}

}  // namespace
}  // namespace kavro
