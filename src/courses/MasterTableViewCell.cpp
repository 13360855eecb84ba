/*
 * A course list cell: a card image behind a two-line course name, with the picture and height set
 * by showCourse() for each course.
 */
#include "courses/MasterTableViewCell.h"

namespace kavro {

MasterTableViewCell::MasterTableViewCell() : TableViewCell(kReuseIdentifier) {
  setSelectionStyle(SelectionStyle::None);
  setBackgroundColor(Color::clear());
  // Starts at the last-row height; showCourse() sets the real height.
  whiteBackgroundImageView_ = contentView()->add<ImageView>(Rect(10, 0, 300, kLastRowHeight));
  whiteBackgroundImageView_->setName("whiteBackgroundImageView");
  courseNameLabel_ = contentView()->add<Label>(Rect(30, 12, 260, 42));
  courseNameLabel_->setName("courseNameLabel");
  courseNameLabel_->setFont(Font::system(17));
  courseNameLabel_->setNumberOfLines(2);
}

void MasterTableViewCell::showCourse(const std::string& name, bool lastOfSemester) {
  courseNameLabel_->setText(name);
  // 66 points for a middle course and 69 for the last of a semester, matching the list's row
  // heights.
  double height = lastOfSemester ? kLastRowHeight : kRowHeight;
  whiteBackgroundImageView_->setImageName(lastOfSemester ? "imgSemesterBtn.png"
                                                         : "imgSemesterBody.png");
  whiteBackgroundImageView_->setFrame(Rect(10, 0, 300, height));
}

}  // namespace kavro
