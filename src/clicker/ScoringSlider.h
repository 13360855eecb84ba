#pragma once

#include <string>
#include <vector>

#include "clicker/ClickerDocument.h"
#include "clicker/ClickerPage.h"
#include "toolkit/Slider.h"

namespace kavro {

// The scoring slider of a peer's answer opened for grading: one block under a scoring
// item's card with a slider from 1 to the item's top score, the two end values, and a
// score label. The item's options are its score scale: each option's `index` is a score,
// its id is what the grading sends.
//
// The slider and the score label carry the item's id as their tag, as does the score
// label on the item's card; a change of score rewrites both labels.
class ScoringSlider {
 public:
  static constexpr double kHeight = 84;

  // The highest score of the scale (indexes compared as integers); 0 when no option has
  // a whole-number index.
  static int topScore(const std::vector<ClickerOption>& scale);
  // Where the slider starts: half the top score, rounded half away from zero.
  static int startScore(int top);
  // The score of the option `optionID` (a stored answer); 0 when no option has that id.
  static int storedScore(const std::vector<ClickerOption>& scale, const std::string& optionID);
  // The option standing for `score`, or nullptr.
  static const ClickerOption* optionForScore(const std::vector<ClickerOption>& scale, int score);
  // A slider's value as a score: rounded to the nearest whole number.
  static int scoreForValue(double value);

  // The slider's label: "3分", or "3分 (good)" with the description of score 3
  // (element 2) when there are descriptions. A score without a description of its own
  // shows the number alone.
  static std::string scoreText(const Localizer& localizer, int score,
                               const std::vector<std::string>& descriptions);

  // How the slider takes a finger: an open slider starts at startScore(top) and moves; a
  // locked one (a grading already sent) shows the grey track "imgMedialineStartGray" and
  // a grey label; a fixed one (a page that is only looked at) keeps the open track and a
  // grey label. Locked and fixed sliders stand at `fixedScore` and cannot be moved.
  enum class State { Open, Locked, Fixed };

  // Appends the block for the item tagged `tag`; its labels are not written yet.
  static Slider* add(ClickerPage& page, int tag, int top, State state, int fixedScore);

  // Writes `score` into the labels of the page tagged `tag`, in page order: the first
  // (the item card's) shows the number alone ("3"), or with the unit when `locked`; the
  // second (the slider's) shows scoreText().
  static void showScore(ClickerPage& page, int tag, int score,
                        const std::vector<std::string>& descriptions, bool locked);
};

}  // namespace kavro
