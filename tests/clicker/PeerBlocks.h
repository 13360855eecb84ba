/*
 * Turns one view of a peer evaluation page into a single line of text, so a test can check a whole
 * page as a list of strings. peerBlock first tests the view's class (peer rows, sliders) and
 * otherwise its name, and returns "" for any other view so callers can skip it. Optional parts of
 * a row or a header are added only when their view exists.
 */
#pragma once

#include <string>

#include "clicker/PeerRowView.h"
#include "toolkit/Label.h"
#include "toolkit/Slider.h"
#include "toolkit/View.h"

namespace kavro::test {

// One line for a block of a peer evaluation page, as the student reads it; "" for a view
// that is no such block.
inline std::string peerBlock(View* view) {
  // Reads a named child label's text, or "" when that child is missing or isn't a Label, so a
  // partly built block still gives a line.
  auto textOf = [](View* parent, std::string_view name) -> std::string {
    auto* label = parent->viewNamedAs<Label>(name);
    return label ? label->text() : std::string();
  };
  if (auto* row = dynamic_cast<PeerRowView*>(view)) {
    std::string line =
        "peer " + row->nameLabel()->text() + " on " + row->backgroundImageView()->imageName();
    if (row->markImageView()) line += " mark " + row->markImageView()->imageName();
    if (row->statusLabel()) line += " [" + row->statusLabel()->text() + "]";
    return line;
  }
  if (view->name() == "divideHeaderLabel") return "header " + dynamic_cast<Label*>(view)->text();
  if (view->name() == "peerHeader") {
    std::string line = "peer header " + textOf(view, "peerHeaderNameLabel");
    // Each header label that exists adds a bracketed part, so a header without rank or average
    // simply has fewer brackets.
    for (const char* name : {"peerHeaderStatusLabel", "averageLabel", "rankLabel"}) {
      if (view->viewNamed(name)) line += " [" + textOf(view, name) + "]";
    }
    return line;
  }
  if (auto* slider = dynamic_cast<Slider*>(view)) {
    // The bounds are cut to ints, and the value's std::to_string text (six decimals) is cut to
    // four characters, so 3.0 reads "3.00" and 2.0 reads "2.00".
    return "slider " + std::to_string(static_cast<int>(slider->minimumValue())) + "-" +
           std::to_string(static_cast<int>(slider->maximumValue())) + " at " +
           std::to_string(slider->value()).substr(0, 4) + (slider->isEnabled() ? "" : " locked");
  }
  if (view->name() == "sliderScoreLabel") return "score " + dynamic_cast<Label*>(view)->text();
  if (view->name() == "resultRow") {
    return "result " + textOf(view, "resultRowText") + " " + textOf(view, "resultRowLabel");
  }
  if (view->name() == "commentRow") return "comment " + textOf(view, "commentRowText");
  if (view->name() == "noCommentRow") return "none " + textOf(view, "noCommentLabel");
  return "";
}

}  // namespace kavro::test
