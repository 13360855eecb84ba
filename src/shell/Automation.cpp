/*
 * Drives the application from text commands. execute trims a line and splits off the command word,
 * and run dispatches it to a handler that returns a JSON object with ok true, or ok false and an
 * error; execute writes that object as one line. Targets are resolved by match over shownViews of
 * the front screen: @tag:, @image:, otherwise view name first and shown text second, with a
 * trailing #N choosing the N-th match. Successful commands other than quit drain posted main-loop
 * tasks before the answer is built or returned. The only state kept between commands is the quit
 * flag.
 */
#include "shell/Automation.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <functional>

#include "service/JsonCodec.h"
#include "toolkit/Button.h"
#include "toolkit/Control.h"
#include "toolkit/ImageView.h"
#include "toolkit/Label.h"
#include "toolkit/ScrollView.h"
#include "toolkit/TextField.h"
#include "toolkit/TextView.h"

namespace kavro {

namespace {

std::string_view trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// Splits off the first word; `rest` is what follows the single space after it.
std::string_view firstWord(std::string_view s, std::string_view& rest) {
  // Only the first space splits the text, so further spaces stay in rest; "field a b" gives target
  // "field" and text "a b".
  std::size_t space = s.find(' ');
  if (space == std::string_view::npos) {
    rest = {};
    return s;
  }
  rest = s.substr(space + 1);
  return s.substr(0, space);
}

// Accepts digits only, with no sign or point, so "#-1" or a decimal timeout is not read as an
// index or a number of milliseconds.
bool isNumber(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The whole trimmed text must parse, so "12ms" is refused.
std::optional<double> parseNumber(std::string_view s) {
  s = trim(s);
  double value = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return value;
}

Json ok() {
  return Json::object({{"ok", true}});
}

Json failure(std::string message) {
  return Json::object({{"ok", false}, {"error", std::move(message)}});
}

// The text a view shows, as a student reads it.
std::string shownText(const View& view) {
  // A Button's shown text is its title for the current state. A secure TextField shows bullets
  // instead of its text. Any other view shows nothing.
  if (auto* label = dynamic_cast<const Label*>(&view)) return label->text();
  if (auto* button = dynamic_cast<const Button*>(&view)) return button->currentTitle();
  if (auto* field = dynamic_cast<const TextField*>(&view)) {
    if (!field->isSecureTextEntry()) return field->text();
    std::string dots;
    for (unsigned char ch : field->text()) {
      // Counts characters by skipping UTF-8 continuation bytes, so "secret" gives six bullets and
      // a two-byte character gives one.
      if ((ch & 0xC0) != 0x80) dots += "\xE2\x80\xA2";  // one bullet per character
    }
    return dots;
  }
  if (auto* text = dynamic_cast<const TextView*>(&view)) return text->text();
  return {};
}

std::string shownImage(const View& view) {
  if (auto* image = dynamic_cast<const ImageView*>(&view)) return image->imageName();
  if (auto* button = dynamic_cast<const Button*>(&view)) {
    // A button shows its state image when it has one, otherwise its background image.
    return button->currentImage().empty() ? button->currentBackgroundImage()
                                          : button->currentImage();
  }
  if (auto* field = dynamic_cast<const TextField*>(&view)) return field->backgroundImage();
  return {};
}

// Only backslash-n and double backslash are understood. A backslash before any other character, or
// at the end, is kept as it is.
std::string unescape(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == 'n' || text[i + 1] == '\\')) {
      out.push_back(text[i + 1] == 'n' ? '\n' : '\\');
      ++i;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

// "TARGET#N" names the N-th match (from 1).
std::string_view splitIndex(std::string_view target, std::size_t& index) {
  // rfind takes the last '#', so "a#b#2" gives base "a#b" and index 2. hash > 0 keeps a bare "#3"
  // as a plain target. "x#0" yields index 0, which findOne rejects.
  index = 1;
  std::size_t hash = target.rfind('#');
  if (hash != std::string_view::npos && hash > 0 && isNumber(target.substr(hash + 1))) {
    index = static_cast<std::size_t>(std::stoul(std::string(target.substr(hash + 1))));
    return target.substr(0, hash);
  }
  return target;
}

}  // namespace

Automation::Automation(Application& application, AutomationHost& host)
    : app_(application), host_(host) {}

std::string Automation::execute(std::string_view line) {
  line = trim(line);
  std::string_view rest;
  std::string_view command = firstWord(line, rest);
  Json answer;
  if (command.empty()) {
    answer = failure("empty command");
  } else {
    answer = run(command, rest);
  }
  // If the answer cannot be written as JSON, a fixed failure line is returned instead.
  return JSONRepresentation(answer).value_or(R"({"ok":false,"error":"unwritable answer"})");
}

Json Automation::run(std::string_view command, std::string_view rest) {
  // quit answers at once without draining posted tasks.
  if (command == "quit") {
    quit_ = true;
    return ok();
  }
  // dump and alert drain posted work before reading, so the answer reflects anything already
  // queued.
  if (command == "dump") {
    host_.runPosted();
    return dump();
  }
  if (command == "alert") {
    host_.runPosted();
    Json answer = ok();
    answer.set("alert", alertJson());
    return answer;
  }
  Json answer;
  if (command == "tap") {
    answer = tap(trim(rest));
  } else if (command == "type") {
    answer = type(rest);
  } else if (command == "return") {
    answer = pressReturn(rest);
  } else if (command == "endediting") {
    app_.endEditing();
    answer = ok();
  } else if (command == "pull") {
    answer = pull(rest);
  } else if (command == "scroll") {
    answer = scroll(rest);
  } else if (command == "wait") {
    // Fractions are truncated, so "wait 12.7" runs the loop for 12 ms.
    auto ms = parseNumber(rest);
    if (!ms || *ms < 0) return failure("wait takes milliseconds");
    host_.runFor(std::chrono::milliseconds(static_cast<long long>(*ms)));
    answer = ok();
  } else if (command == "waitfor") {
    answer = waitFor(rest);
  } else if (command == "advance") {
    auto seconds = parseNumber(rest);
    if (!seconds) return failure("advance takes seconds");
    // Seconds become milliseconds, so "advance 1.5" moves the wall clock 1500 ms. A negative value
    // is passed through.
    host_.advanceWallClock(std::chrono::milliseconds(static_cast<long long>(*seconds * 1000)));
    answer = ok();
  } else if (command == "dismiss") {
    auto index = parseNumber(rest);
    if (!index) return failure("dismiss takes a button index");
    if (!app_.dismissAlert(static_cast<int>(*index))) return failure("no alert with that button");
    answer = ok();
  } else if (command == "active") {
    app_.didBecomeActive();
    answer = ok();
  } else if (command == "screenshot") {
    std::string path(trim(rest));
    if (path.empty()) return failure("screenshot takes a file name");
    host_.runPosted();
    if (!host_.screenshot(path)) return failure("cannot write " + path);
    answer = ok();
  } else {
    return failure("unknown command: " + std::string(command));
  }
  // Drained after the command so its queued effects land before the answer.
  host_.runPosted();
  return answer;
}

// Walks depth-first in pre-order from the front screen's root. A hidden view, or one with alpha
// below 0.01, is dropped together with its whole subtree. The result is empty when there is no
// front screen, or when its view is not loaded or not in the tree.
std::vector<View*> Automation::shownViews() const {
  std::vector<View*> views;
  ViewController* front = app_.frontViewController();
  if (!front || !front->isViewLoaded() || !front->view()->isShownInTree()) return views;
  std::function<void(View*)> walk = [&](View* v) {
    if (v->isHidden() || v->alpha() < 0.01) return;
    views.push_back(v);
    for (const auto& child : v->subviews()) walk(child.get());
  };
  walk(front->view());
  return views;
}

// An unparseable @tag: value matches nothing, and a fractional one is truncated. For plain
// targets, names win: shown text is tried only when no view has that name.
std::vector<View*> Automation::match(std::string_view target) const {
  std::vector<View*> views = shownViews();
  std::vector<View*> found;
  auto collect = [&](auto predicate) {
    for (View* v : views) {
      if (predicate(*v)) found.push_back(v);
    }
  };
  if (target.starts_with("@tag:")) {
    auto tag = parseNumber(target.substr(5));
    if (tag) collect([&](const View& v) { return v.tag() == static_cast<int>(*tag); });
    return found;
  }
  if (target.starts_with("@image:")) {
    std::string_view name = target.substr(7);
    collect([&](const View& v) {
      std::string image = shownImage(v);
      // The ".png" suffix is optional on either side, so "imgBtn" matches a shown "imgBtn.png" and
      // the reverse.
      return image == name || image == std::string(name) + ".png" ||
             std::string(image) + ".png" == name;
    });
    return found;
  }
  collect([&](const View& v) { return v.name() == target; });
  if (!found.empty()) return found;
  collect([&](const View& v) { return shownText(v) == target; });
  return found;
}

View* Automation::findOne(std::string_view target, std::string& error) const {
  std::size_t index = 1;
  std::string_view base = splitIndex(target, index);
  std::vector<View*> matches = match(base);
  // The error tells no match apart from too few; "OK#3" with two matches gives "only 2 views match
  // OK".
  if (index == 0 || matches.size() < index) {
    error = matches.empty()
                ? "no view matches " + std::string(target)
                : "only " + std::to_string(matches.size()) + " views match " + std::string(base);
    return nullptr;
  }
  return matches[index - 1];
}

// Each scroll view's bounds are its visible content rectangle, so the centre is converted into
// them. Each axis that falls outside is re-centred, then clamped. For example, bounds y 0 to 400
// with the centre at y 900 sets offset.y to 700.
void Automation::bringIntoWindow(View& view) {
  // Scroll every enclosing scroll view, innermost first, until the centre shows.
  for (View* v = view.superview(); v; v = v->superview()) {
    auto* scroll = dynamic_cast<ScrollView*>(v);
    if (!scroll) continue;
    Point centre = view.convertPointTo(view.bounds().center(), scroll);
    Rect visible = scroll->bounds();
    if (visible.contains(centre)) continue;
    Point offset = scroll->contentOffset();
    if (centre.y < visible.minY() || centre.y >= visible.maxY())
      offset.y = centre.y - visible.height() / 2;
    if (centre.x < visible.minX() || centre.x >= visible.maxX())
      offset.x = centre.x - visible.width() / 2;
    scroll->setContentOffset(scroll->clampedOffset(offset));
  }
}

Json Automation::tap(std::string_view target) {
  if (target.empty()) return failure("tap takes a target");
  // Titles must match exactly, and #N counts duplicate titles in order. No view lookup happens
  // while an alert is up.
  if (const AlertRequest* alert = app_.shownAlert()) {
    // While an alert is shown only its buttons can be tapped.
    std::size_t index = 1;
    std::string_view title = splitIndex(target, index);
    std::size_t seen = 0;
    for (std::size_t i = 0; i < alert->buttons.size(); ++i) {
      if (alert->buttons[i] == title && ++seen == index) {
        app_.dismissAlert(static_cast<int>(i));
        return ok();
      }
    }
    return failure("the alert has no button " + std::string(target));
  }
  std::string error;
  View* view = findOne(target, error);
  if (!view) return failure(error);
  bringIntoWindow(*view);
  // The centre is converted to window coordinates only after scrolling, so the tap lands where the
  // view now is.
  Point centre = view->convertPointTo(view->bounds().center(), nullptr);
  app_.tap(centre);
  return ok();
}

// The first word is the target, and the rest, unescaped, replaces the whole text. The view must be
// a TextInput that accepts first responder. "changed" reports what replaceAllText returned.
Json Automation::type(std::string_view rest) {
  std::string_view text;
  std::string_view target = firstWord(rest, text);
  if (target.empty()) return failure("type takes a target and a text");
  std::string error;
  View* view = findOne(target, error);
  if (!view) return failure(error);
  auto* input = dynamic_cast<TextInput*>(view);
  if (!input) return failure(std::string(target) + " is not a text input");
  bringIntoWindow(*view);
  if (!input->becomeFirstResponder()) return failure(std::string(target) + " cannot be edited");
  bool changed = input->replaceAllText(unescape(text));
  Json answer = ok();
  answer.set("changed", changed);
  return answer;
}

Json Automation::pressReturn(std::string_view rest) {
  std::string_view ignored;
  // Only the first word is used; anything after it is ignored.
  std::string_view target = firstWord(rest, ignored);
  std::string error;
  View* view = findOne(target, error);
  if (!view) return failure(error);
  auto* input = dynamic_cast<TextInput*>(view);
  if (!input) return failure(std::string(target) + " is not a text input");
  input->pressReturn();
  return ok();
}

// The first shown scroll view with tag 0 wins at once. Otherwise the one with the largest frame
// area wins, with ties keeping the earlier one. A TextView is never chosen. The result is null
// when no scroll view is shown.
ScrollView* Automation::pullList() const {
  ScrollView* largest = nullptr;
  double largestArea = -1;
  for (View* v : shownViews()) {
    auto* scroll = dynamic_cast<ScrollView*>(v);
    if (!scroll || dynamic_cast<TextView*>(v)) continue;
    if (scroll->tag() == 0) return scroll;  // the pull-to-refresh list
    double area = scroll->frame().width() * scroll->frame().height();
    if (area > largestArea) {
      largest = scroll;
      largestArea = area;
    }
  }
  return largest;
}

// Every event carries the same timestamp. With dy 100 and 10 steps, the finger moves through 10,
// 20, up to 100 points.
void Automation::drag(ScrollView& list, double dy, int steps) {
  // A finger on the list's centre moving by dy (down when positive), the content
  // following it one to one, lifted without velocity.
  Point start = list.convertPointTo(list.bounds().center(), nullptr);
  Date now = app_.mainLoop().now();
  list.beginDrag(start, now);
  for (int i = 1; i <= steps; ++i) list.moveDrag({start.x, start.y + dy * i / steps}, now);
  list.endDrag({start.x, start.y + dy}, now, Point{0, 0});
}

Json Automation::pull(std::string_view rest) {
  auto points = parseNumber(rest);
  if (!points) return failure("pull takes points");
  ScrollView* list = pullList();
  if (!list) return failure("no list to pull");
  drag(*list, *points, 10);
  return ok();
}

// The amount is negated, so a positive value drags the finger up and brings later content into
// view.
Json Automation::scroll(std::string_view rest) {
  std::string_view amount;
  std::string_view target = firstWord(rest, amount);
  auto dy = parseNumber(amount);
  if (!dy) return failure("scroll takes a target and points");
  std::string error;
  View* view = findOne(target, error);
  if (!view) return failure(error);
  auto* list = dynamic_cast<ScrollView*>(view);
  if (!list) return failure(std::string(target) + " is not a scroll view");
  drag(*list, -*dy, 10);
  return ok();
}

// A trailing number sets the timeout in milliseconds, 5000 by default. Presence is checked before
// each 20 ms step, so timeout 50 checks at 0, 20, 40 and 60 before failing. While an alert is
// shown, only its button titles count.
Json Automation::waitFor(std::string_view rest) {
  rest = trim(rest);
  long long timeout = 5000;
  std::size_t space = rest.rfind(' ');
  if (space != std::string_view::npos && isNumber(rest.substr(space + 1))) {
    timeout = std::stoll(std::string(rest.substr(space + 1)));
    rest = trim(rest.substr(0, space));
  }
  if (rest.empty()) return failure("waitfor takes a target");
  auto present = [&] {
    std::size_t index = 1;
    std::string_view base = splitIndex(rest, index);
    if (const AlertRequest* alert = app_.shownAlert()) {
      return static_cast<std::size_t>(
                 std::count(alert->buttons.begin(), alert->buttons.end(), base)) >= index;
    }
    return match(base).size() >= index;
  };
  constexpr long long kStep = 20;
  for (long long waited = 0;; waited += kStep) {
    host_.runPosted();
    if (present()) return ok();
    if (waited >= timeout) return failure("timed out waiting for " + std::string(rest));
    host_.runFor(std::chrono::milliseconds(kStep));
  }
}

Json Automation::alertJson() const {
  const AlertRequest* alert = app_.shownAlert();
  // With no alert shown, the value is JSON null.
  if (!alert) return Json(nullptr);
  Json buttons = Json::array();
  for (const auto& b : alert->buttons) buttons.push_back(b);
  return Json::object({{"title", alert->title}, {"message", alert->message}, {"buttons", buttons}});
}

// The frame is reported in window coordinates, and alpha is the product along all ancestors. Views
// that are not controls report enabled true and selected false.
Json Automation::viewJson(const View& view) const {
  Json v = Json::object();
  v.set("class", view.className());
  if (!view.name().empty()) v.set("name", view.name());
  v.set("tag", view.tag());
  if (std::string text = shownText(view); !text.empty()) v.set("text", text);
  if (auto* field = dynamic_cast<const TextField*>(&view); field && !field->placeholder().empty()) {
    v.set("placeholder", field->placeholder());
  }
  if (std::string image = shownImage(view); !image.empty()) v.set("image", image);
  Rect frame =
      view.superview() ? view.superview()->convertRectTo(view.frame(), nullptr) : view.frame();
  v.set("frame", Json::array({Json::number(frame.x()), Json::number(frame.y()),
                              Json::number(frame.width()), Json::number(frame.height())}));
  v.set("hidden", view.isHidden());
  auto* control = dynamic_cast<const Control*>(&view);
  v.set("enabled", control ? control->isEnabled() : true);
  v.set("selected", control ? control->isSelected() : false);
  double alpha = 1;
  for (const View* p = &view; p; p = p->superview()) alpha *= p->alpha();
  v.set("alpha", Json::number(alpha));
  return v;
}

// Reports the front screen's class (or null), the class of every screen on the stack, any alert,
// and every shown view in drawing order.
Json Automation::dump() const {
  Json answer = ok();
  ViewController* front = app_.frontViewController();
  answer.set("screen", front ? Json(front->className()) : Json(nullptr));
  Json stack = Json::array();
  for (ViewController* screen : app_.screenStack()) stack.push_back(screen->className());
  answer.set("stack", stack);
  answer.set("alert", alertJson());
  Json views = Json::array();
  for (View* v : shownViews()) views.push_back(viewJson(*v));
  answer.set("views", views);
  return answer;
}

}  // namespace kavro
