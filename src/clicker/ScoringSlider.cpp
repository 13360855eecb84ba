/*
 * Builds the grading slider block of a scoring item and converts between its score scale, slider
 * values and label texts. The scale helpers read each option's whole-number index as its score.
 * add() appends a background, the two end labels, the slider and an empty score label at the
 * page's current content height, then grows the page. showScore() later finds the labels again by
 * the item's tag and writes them, so add() must run first.
 */
#include "clicker/ScoringSlider.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/Localizer.h"
#include "toolkit/ImageView.h"
#include "toolkit/Label.h"

namespace kavro {

namespace {

constexpr const char* kScoreLabelName = "sliderScoreLabel";

// Depth-first, each view before its children, so labels come out in page order; a tagged view that
// is not a Label is skipped, but its children are still searched.
void collectLabelsTagged(View& view, int tag, std::vector<Label*>& found) {
  for (const auto& child : view.subviews()) {
    if (child->tag() == tag) {
      if (auto* label = dynamic_cast<Label*>(child.get())) found.push_back(label);
    }
    collectLabelsTagged(*child, tag, found);
  }
}

}  // namespace

int ScoringSlider::topScore(const std::vector<ClickerOption>& scale) {
  int top = 0;
  for (const ClickerOption& option : scale) {
    // Options without a whole-number index are skipped, and top starts at 0 so negative indexes
    // never count: indexes 1, 3 and 5 give 5.
    if (std::optional<int> index = option.indexValue()) top = std::max(top, *index);
  }
  return top;
}

int ScoringSlider::startScore(int top) {
  // Top 5 gives 2.5, which rounds to 3; top 4 gives 2; top 0 gives 0.
  return static_cast<int>(std::lround(top / 2.0));
}

int ScoringSlider::storedScore(const std::vector<ClickerOption>& scale,
                               const std::string& optionID) {
  for (const ClickerOption& option : scale) {
    // The first option with that id wins; a matching option without a whole-number index also
    // gives 0.
    if (option.id.text == optionID) return option.indexValue().value_or(0);
  }
  return 0;
}

const ClickerOption* ScoringSlider::optionForScore(const std::vector<ClickerOption>& scale,
                                                   int score) {
  for (const ClickerOption& option : scale) {
    // An empty optional never equals a score, so unindexed options never match; the pointer points
    // into `scale` itself.
    if (option.indexValue() == score) return &option;
  }
  return nullptr;
}

int ScoringSlider::scoreForValue(double value) {
  return static_cast<int>(std::lround(value));
}

std::string ScoringSlider::scoreText(const Localizer& localizer, int score,
                                     const std::vector<std::string>& descriptions) {
  auto tr = [&localizer](std::string_view key) { return localizer.localizedString(key); };
  std::string text = std::to_string(score) + tr("分");
  // Score 3 with only two descriptions, or any score below 1, gets no suffix.
  if (score >= 1 && static_cast<std::size_t>(score) <= descriptions.size()) {
    text += " (" + descriptions[static_cast<std::size_t>(score) - 1] + ")";
  }
  return text;
}

Slider* ScoringSlider::add(ClickerPage& page, int tag, int top, State state, int fixedScore) {
  const double y = page.contentHeight();
  auto* body = page.add(std::make_unique<ImageView>(Rect(10, y, 300, kHeight), "imgQBody"));
  body->setName("sliderBackground");

  auto* low = page.add(std::make_unique<Label>(Rect(14, y + 14, 24, 20)));
  low->setName("sliderMinimumLabel");
  low->setText("1");
  low->setAlignment(TextAlignment::Center);
  low->setFont(Font::system(13));
  low->setTextColor(Color::gray(0.45));

  // A scale without scores still gets a slider that cannot go below 1.
  const int maximum = std::max(top, 1);
  auto* slider = page.add(std::make_unique<Slider>(Rect(40, y + 10, 240, 30)));
  slider->setName("scoringSlider");
  slider->setTag(tag);
  slider->setMinimumValue(1);
  slider->setMaximumValue(maximum);
  slider->setMaximumTrackImage("imgMedialineEnd");

  auto* high = page.add(std::make_unique<Label>(Rect(282, y + 14, 24, 20)));
  high->setName("sliderMaximumLabel");
  // Shows `top` itself, so a scale without scores labels this end "0" while the slider's maximum
  // is 1.
  high->setText(std::to_string(top));
  high->setAlignment(TextAlignment::Center);
  high->setFont(Font::system(13));
  high->setTextColor(Color::gray(0.45));

  auto* score = page.add(std::make_unique<Label>(Rect(20, y + 48, 280, 24)));
  score->setName(kScoreLabelName);
  score->setTag(tag);
  score->setAlignment(TextAlignment::Center);
  score->setFont(Font::boldSystem(15));

  if (state == State::Open) {
    slider->setMinimumTrackImage("imgMedialineStart");
    slider->setValue(startScore(top));
    score->setTextColor(Color::rgb255(23, 98, 173));
  } else {
    slider->setMinimumTrackImage(state == State::Locked ? "imgMedialineStartGray"
                                                        : "imgMedialineStart");
    slider->setValue(fixedScore);
    slider->setEnabled(false);
    slider->setUserInteractionEnabled(false);
    score->setTextColor(Color::gray(0.6));
  }
  // Growing only after the subviews keeps `y` as this block's top; the next block starts kHeight
  // lower.
  page.grow(kHeight);
  return slider;
}

void ScoringSlider::showScore(ClickerPage& page, int tag, int score,
                              const std::vector<std::string>& descriptions, bool locked) {
  std::vector<Label*> labels;
  collectLabelsTagged(page.scrollView(), tag, labels);
  // The slider's own label is known by name, so that a card without its label never
  // gets the slider's text.
  bool cardDone = false;
  // Order matters only for the card label: the first tagged label not named as the slider's gets
  // the number, and any later one is left alone.
  for (Label* label : labels) {
    if (label->name() == kScoreLabelName) {
      label->setText(scoreText(page.localizer(), score, descriptions));
    } else if (!cardDone) {
      label->setText(locked ? std::to_string(score) + page.tr("分") : std::to_string(score));
      cardDone = true;
    }
  }
}

}  // namespace kavro
