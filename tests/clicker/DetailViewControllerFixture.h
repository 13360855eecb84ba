#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/SessionKeys.h"
#include "clicker/ClickerPageController.h"
#include "clicker/DetailViewController.h"
#include "clicker/OptionRowView.h"
#include "clicker/PeerBlocks.h"
#include "support/MemoryKeyValueFile.h"
#include "support/ScriptedHttpClient.h"
#include "support/ToolkitFixture.h"
#include "toolkit/ActivityIndicator.h"
#include "toolkit/Button.h"
#include "toolkit/ImageView.h"
#include "toolkit/Label.h"
#include "toolkit/NavigationController.h"
#include "toolkit/TextView.h"

namespace kavro::test {

// A page of question blocks, one line per block, as the student reads it.
inline std::vector<std::string> pageBlocks(ScrollView& page) {
  std::vector<std::string> lines;
  auto textOf = [](View* parent, std::string_view name) -> std::string {
    auto* label = parent->viewNamedAs<Label>(name);
    return label ? label->text() : std::string();
  };
  for (const auto& child : page.subviews()) {
    View* view = child.get();
    if (view->name() == "questionCard") {
      std::string line = "card " + textOf(view, "kindLabel");
      for (const char* mark : {"reanswerMark", "answeredMark", "restrictMark"}) {
        if (view->viewNamed(mark)) line += " [" + textOf(view, mark) + "]";
      }
      for (const char* right : {"scoreLabel", "averagePointLabel", "commentCountLabel"}) {
        if (view->viewNamed(right)) line += " " + textOf(view, right);
      }
      auto* question = view->viewNamedAs<TextView>("questionTextView");
      line += ": " + (question ? question->text() : std::string("?"));
      lines.push_back(line);
    } else if (auto* option = dynamic_cast<OptionRowView*>(view)) {
      lines.push_back("option " + option->indexLabel()->text() + " " + option->textLabel()->text() +
                      (option->isChosen() ? " *" : ""));
    } else if (auto* text = dynamic_cast<TextView*>(view)) {
      lines.push_back(std::string(text->isEditable() ? "box " : "locked box ") + text->text());
    } else if (view->name() == "endStrip") {
      lines.push_back("end");
    } else if (view->name() == "sendButton") {
      auto* button = dynamic_cast<Button*>(view);
      lines.push_back(std::string(button->isUserInteractionEnabled() ? "send " : "inactive ") +
                      button->currentTitle() + " on " + button->currentBackgroundImage());
    } else if (std::string peer = peerBlock(view); !peer.empty()) {
      lines.push_back(peer);
    } else if (auto* group = dynamic_cast<Button*>(view)) {
      lines.push_back("group " + group->currentTitle() + " " +
                      textOf(group, "groupMemberCountLabel"));
    }
  }
  return lines;
}

// The live question screen at position 2 of the navigation stack (sign-in, course list,
// this screen), signed in on a test server, with the scripted HTTP client answering.
class DetailScreenTest : public ::testing::Test, protected ToolkitFixture {
 protected:
  DetailScreenTest() {
    store->setObject(sessionKeys::serverURL, "https://s.example.edu");
    store->setObject(sessionKeys::userID, "7");
    store->setObject(sessionKeys::accessToken, "t0k");
    store->synchronize();
  }

  // Shows a new screen for course 31 and lets it send its first fetch.
  void show() {
    if (!nav) {
      nav = showInNavigation(screen("Login"));
      nav->pushViewController(screen("Courses"), Animated::No);
      loop.runUntilIdle();
    }
    detail = std::make_shared<DetailViewController>(context());
    detail->setCourseName("微積分");
    detail->setCourseID(Json("31"));
    nav->pushViewController(detail, Animated::No);
    loop.runUntilIdle();
  }
  // Shows the screen and answers its fetch with `document`.
  void showWith(const std::string& document) {
    show();
    reply(document);
  }
  void reply(const std::string& body) {
    http.replyToLast(body);
    loop.runUntilIdle();
  }
  // As after a restart: the session store read again from its file.
  void restartStore() { store = std::make_unique<SessionStore>(file); }
  ScreenContext context() { return ScreenContext{app, *store, http, loop}; }

  std::size_t fetchCount() const {
    std::size_t n = 0;
    for (std::size_t i = 0; i < http.count(); ++i) {
      if (http.request(i).url.ends_with("/current_clicker")) ++n;
    }
    return n;
  }

  // A view of the screen by its name, as automation finds it.
  template <typename T = View>
  T* named(std::string_view name) const {
    return detail->view()->viewNamedAs<T>(name);
  }
  ScrollView* clickerScrollView() const { return named<ScrollView>("clickerScrollView"); }
  ClickerPageController& page() const { return detail->pageController(); }

  // Direct children of the page of a kind, in page order.
  template <typename T>
  std::vector<T*> pageViews() const {
    std::vector<T*> found;
    for (const auto& child : clickerScrollView()->subviews()) {
      if (auto* view = dynamic_cast<T*>(child.get())) found.push_back(view);
    }
    return found;
  }
  OptionRowView* row(int optionID) const {
    for (OptionRowView* r : pageViews<OptionRowView>()) {
      if (r->tag() == optionID) return r;
    }
    ADD_FAILURE() << "no option row " << optionID;
    return nullptr;
  }
  TextView* box(int tag) const {
    for (TextView* t : pageViews<TextView>()) {
      if (t->tag() == tag) return t;
    }
    return nullptr;
  }
  Button* sendButton() const { return clickerScrollView()->viewNamedAs<Button>("sendButton"); }

  // The page, one line per block, as the student reads it.
  std::vector<std::string> blocks() const { return pageBlocks(*clickerScrollView()); }

  MemoryKeyValueFile file;
  std::unique_ptr<SessionStore> store = std::make_unique<SessionStore>(file);
  ScriptedHttpClient http{loop};
  std::shared_ptr<NavigationController> nav;
  std::shared_ptr<DetailViewController> detail;
};

}  // namespace kavro::test
