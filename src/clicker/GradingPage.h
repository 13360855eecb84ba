#pragma once

#include <string>

#include "clicker/ClickerPage.h"
#include "toolkit/ImageView.h"
#include "toolkit/View.h"

namespace kavro {

// What the header of a peer evaluation's sub-page shows: the avatar and name of the
// entry that was opened, then either the grading state of a classmate's answer or the
// student's own average and rank.
struct PeerHeaderContent {
  std::string name;
  std::string avatarUrl;
  bool isSelf = false;
  // A classmate's answer: already graded ("已評論") or not ("未評論").
  bool evaluated = false;
  // The own result: the average score (a decimal text) and the rank, as the service
  // sends them.
  std::string average;
  std::string rank;
};

// The header block of the two sub-pages opened from a peer list: the grading page of a
// classmate's answer and the student's own evaluation result.
class GradingPage {
 public:
  static constexpr double kTopMargin = 22;
  static constexpr double kHeight = 70;
  static constexpr double kAvatarSize = 44;

  // "平均：3.50分", or "平均：-" when the average reads 0 (nobody graded yet).
  static std::string averageText(const Localizer& localizer, const std::string& average);
  // "排名：2", or "排名：-" when the average reads 0.
  static std::string rankText(const Localizer& localizer, const std::string& average,
                              const std::string& rank);

  // Appends the header (`addOnePeerViewIsSelf:andAverage:andRank:`); returns its view.
  // The avatar shows "student_default_icon" until its picture arrives.
  static View* addOnePeerView(ClickerPage& page, const PeerHeaderContent& content);
  // The header's avatar on the page, or nullptr.
  static ImageView* avatarImageView(const ClickerPage& page);
};

}  // namespace kavro
