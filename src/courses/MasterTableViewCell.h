#pragma once

#include "toolkit/ImageView.h"
#include "toolkit/Label.h"
#include "toolkit/TableViewCell.h"

namespace kavro {

// One course of the course list: its name on a card. The card of the last course of a
// semester shows the card's closing edge.
class MasterTableViewCell : public TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "CoursesCell";
  static constexpr double kRowHeight = 66;
  static constexpr double kLastRowHeight = 69;

  MasterTableViewCell();
  const char* className() const override { return "MasterTableViewCell"; }

  Label* courseNameLabel() const { return courseNameLabel_; }
  ImageView* whiteBackgroundImageView() const { return whiteBackgroundImageView_; }
  // The card picture and the row's height for a course, last of its semester or not.
  void showCourse(const std::string& name, bool lastOfSemester);

 private:
  Label* courseNameLabel_ = nullptr;
  ImageView* whiteBackgroundImageView_ = nullptr;
};

}  // namespace kavro
