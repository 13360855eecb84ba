#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "support/ToolkitFixture.h"

namespace kavro {
namespace {

using namespace std::chrono_literals;
using Log = std::vector<std::string>;

class NavigationTest : public ::testing::Test, protected test::ToolkitFixture {};

TEST_F(NavigationTest, PushAndPopCallAppearanceInThePhonesOrder) {
  auto first = screen("A");
  auto nav = showInNavigation(first);
  EXPECT_EQ(log, (Log{"A.viewDidLoad", "A.viewWillAppear", "A.viewDidAppear"}));

  log.clear();
  nav->pushViewController(screen("B"), Animated::No);
  EXPECT_EQ(log, (Log{"B.viewDidLoad", "A.viewWillDisappear", "B.viewWillAppear",
                      "A.viewDidDisappear", "B.viewDidAppear"}));

  // Animated: the did-calls come after the slide.
  log.clear();
  nav->pushViewController(screen("C"), Animated::Yes);
  EXPECT_EQ(log, (Log{"C.viewDidLoad", "B.viewWillDisappear", "C.viewWillAppear"}));
  EXPECT_TRUE(nav->isTransitioning());
  loop.advance(350ms);
  EXPECT_EQ(log.back(), "C.viewDidAppear");
  EXPECT_EQ(log[log.size() - 2], "B.viewDidDisappear");

  log.clear();
  nav->popToRootViewController(Animated::No);
  EXPECT_EQ(log, (Log{"C.viewWillDisappear", "A.viewWillAppear", "C.viewDidDisappear",
                      "A.viewDidAppear"}));
  EXPECT_EQ(nav->size(), 1u);
  EXPECT_EQ(app.frontViewController(), first.get());
  EXPECT_EQ(first->view()->superview(), nav->view());
}

// The course list pushes the wanted tab screen from its viewWillAppear while the pop that
// brought it back is still being carried out; the stack must end with the new screen.
TEST_F(NavigationTest, APushDuringAPopsAppearanceRunsAfterThePop) {
  auto login = screen("Login");
  auto courses = screen("Courses");
  auto forum = screen("Forum");
  auto nav = showInNavigation(login);
  nav->pushViewController(courses, Animated::No);
  nav->pushViewController(forum, Animated::No);
  auto question = screen("Question");
  bool pushed = false;
  courses->on_will_appear = [&] {
    if (pushed) return;
    pushed = true;
    nav->pushViewController(question, Animated::No);
  };
  log.clear();
  nav->popToIndex(1, Animated::No);
  ASSERT_EQ(nav->size(), 3u);
  EXPECT_EQ(nav->viewControllers()[1], courses);
  EXPECT_EQ(nav->topViewController(), question.get());
  EXPECT_EQ(log,
            (Log{"Forum.viewWillDisappear", "Courses.viewWillAppear", "Forum.viewDidDisappear",
                 "Courses.viewDidAppear", "Question.viewDidLoad", "Courses.viewWillDisappear",
                 "Question.viewWillAppear", "Courses.viewDidDisappear", "Question.viewDidAppear"}));
  EXPECT_EQ(forum->navigationController(), nullptr);
  EXPECT_EQ(question->navigationController(), nav.get());
}

TEST_F(NavigationTest, ChangesDuringAnAnimationWaitForIt) {
  auto nav = showInNavigation(screen("A"));
  nav->pushViewController(screen("B"), Animated::Yes);
  nav->popViewController(Animated::No);  // asked for while the push slides
  EXPECT_EQ(nav->size(), 2u);
  loop.advance(350ms);
  EXPECT_EQ(nav->size(), 1u);
}

class SourceScreen : public test::RecordingScreen {
 public:
  using RecordingScreen::RecordingScreen;
  void prepareForSegue(Segue& segue, const std::any& sender) override {
    handedOver = std::any_cast<std::string>(sender);
    destinationBeforePush = segue.destination.get();
  }
  std::string handedOver;
  ViewController* destinationBeforePush = nullptr;
};

TEST_F(NavigationTest, NamedTransitionsBuildPrepareAndPush) {
  auto source = std::make_shared<SourceScreen>(app, "List", &log);
  auto nav = showInNavigation(source);
  std::shared_ptr<test::RecordingScreen> built;
  app.registerSegue("ShowClickerList", SegueKind::Push, [&] { return built = screen("Detail"); });
  app.registerSegue("ShowClickerListNoAnimation", SegueKind::PushWithoutAnimation,
                    [&] { return screen("Now"); });

  EXPECT_TRUE(source->performSegue("ShowClickerList", std::string("course 7")));
  EXPECT_EQ(source->handedOver, "course 7");
  EXPECT_EQ(source->destinationBeforePush, built.get());
  EXPECT_EQ(nav->topViewController(), built.get());
  EXPECT_TRUE(nav->isTransitioning());  // animated
  loop.advance(350ms);
  nav->popViewController(Animated::No);

  EXPECT_TRUE(source->performSegue("ShowClickerListNoAnimation", std::string()));
  EXPECT_FALSE(nav->isTransitioning());
}

// A transition nobody registered is reported, once per request, and changes nothing; the
// fixture fails any other test that asks for one.
TEST_F(NavigationTest, AnUnregisteredTransitionIsReportedAndLeavesTheScreen) {
  auto source = std::make_shared<SourceScreen>(app, "List", &log);
  auto nav = showInNavigation(source);
  std::vector<std::string> missing;
  app.on_missing_segue = [&](std::string_view identifier) { missing.emplace_back(identifier); };

  EXPECT_FALSE(source->performSegue("NoSuchTransition", std::string("course 7")));
  EXPECT_FALSE(source->performSegue("NoSuchTransition"));
  EXPECT_EQ(missing, (std::vector<std::string>{"NoSuchTransition", "NoSuchTransition"}));
  EXPECT_EQ(source->handedOver, "");  // no destination was prepared
  EXPECT_EQ(nav->topViewController(), source.get());
  EXPECT_EQ(nav->size(), 1u);
}

TEST_F(NavigationTest, ModalScreensCoverEverythingUntilDismissed) {
  auto list = screen("List");
  auto nav = showInNavigation(list);
  auto settings = screen("Settings");
  auto settingsNav = std::make_shared<NavigationController>(app, settings);
  log.clear();
  bool presented = false;
  list->presentViewController(settingsNav, Animated::Yes, [&] { presented = true; });
  EXPECT_EQ(log,
            (Log{"Settings.viewDidLoad", "List.viewWillDisappear", "Settings.viewWillAppear"}));
  loop.advance(350ms);
  EXPECT_TRUE(presented);
  EXPECT_EQ(app.frontViewController(), settings.get());
  EXPECT_EQ(app.screenStack(), (std::vector<ViewController*>{list.get(), settings.get()}));
  // The modal screen is in front for touches too.
  EXPECT_TRUE(app.window().hitTest({10, 10})->isDescendantOf(settingsNav->view()));

  log.clear();
  settings->dismissViewController(Animated::No);
  EXPECT_EQ(log, (Log{"Settings.viewWillDisappear", "List.viewWillAppear",
                      "Settings.viewDidDisappear", "List.viewDidAppear"}));
  EXPECT_EQ(app.frontViewController(), list.get());
  EXPECT_EQ(list->presentedViewController(), nullptr);
}

TEST_F(NavigationTest, AScreenThatDiesTakesItsViewOutOfTheWindow) {
  auto nav = showInNavigation(screen("A"));
  auto b = screen("B");
  nav->pushViewController(b, Animated::No);
  View* bView = b->view();
  nav->popViewController(Animated::No);
  EXPECT_EQ(bView->superview(), nullptr);  // back in B's hands
  b.reset();
  EXPECT_EQ(nav->view()->subviews().size(), 1u);
}

// A screen kept alive elsewhere (a request in flight holds it) may outlive the stack
// whose tree owned its view: it must not reach into the destroyed tree, and it builds a
// fresh view if asked again.
TEST_F(NavigationTest, AScreenOutlivingItsStackLeavesTheDestroyedViewAlone) {
  auto survivor = screen("S");
  showInNavigation(survivor);
  View* old = survivor->view();
  ASSERT_NE(old->superview(), nullptr);
  app.setRootViewController(screen("Other"));  // the stack and its views are gone
  View* fresh = survivor->view();
  EXPECT_EQ(fresh->superview(), nullptr);
  EXPECT_EQ(fresh->window(), nullptr);
  survivor.reset();  // heap-use-after-free here before (seen under AddressSanitizer)
  EXPECT_EQ(app.window().subviews().size(), 1u);
}

}  // namespace
}  // namespace kavro
