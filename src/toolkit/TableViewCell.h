#pragma once

#include <string>

#include "toolkit/Animated.h"
#include "toolkit/View.h"

namespace kavro {

class Label;

// One row of a table view. The cell's own content goes into contentView(), which fills
// the cell except for the accessory's strip at the right; textLabel() is a one-line
// title in it, made on first use. A screen either adds views to the content view
// (finding them again by tag) or derives its own cell class.
//
// A cell made with a reuse identifier goes into its table's reuse queue when its row
// leaves the screen, and comes back through TableView::dequeueReusableCell for another
// row; prepareForReuse() clears what belonged to the old row.
//
// Selected or highlighted, a cell with the default selection style shows a grey
// selected background behind its content.
class TableViewCell : public View {
 public:
  enum class SelectionStyle { None, Default };
  enum class Accessory { None, DisclosureIndicator };

  // The width the accessory takes from the content view.
  static constexpr double kAccessoryWidth = 33;
  // The text label's margin inside the content view.
  static constexpr double kTextMargin = 15;

  explicit TableViewCell(std::string reuseIdentifier = {});
  const char* className() const override { return "TableViewCell"; }

  const std::string& reuseIdentifier() const { return reuseIdentifier_; }

  View* contentView() const { return contentView_; }
  // The title label, made (empty) on first use.
  Label* textLabel();
  bool hasTextLabel() const { return textLabel_ != nullptr; }
  // Behind the content; shown while the cell is selected or highlighted.
  View* selectedBackgroundView() const { return selectedBackgroundView_; }

  bool isSelected() const { return selected_; }
  // Animated, the selected background fades in or out.
  void setSelected(bool selected, Animated animated = Animated::No);
  bool isHighlighted() const { return highlighted_; }
  void setHighlighted(bool highlighted, Animated animated = Animated::No);
  SelectionStyle selectionStyle() const { return selectionStyle_; }
  void setSelectionStyle(SelectionStyle style);
  Accessory accessory() const { return accessory_; }
  void setAccessory(Accessory accessory);

  // Called when the table hands the cell out again. The base clears the selection and
  // the highlight; a derived cell also clears its own row's content.
  virtual void prepareForReuse();

 protected:
  void frameDidChange() override;

 private:
  void layoutParts();
  void updateSelectedBackground(Animated animated);

  std::string reuseIdentifier_;
  View* selectedBackgroundView_ = nullptr;
  View* contentView_ = nullptr;
  Label* textLabel_ = nullptr;
  bool selected_ = false;
  bool highlighted_ = false;
  SelectionStyle selectionStyle_ = SelectionStyle::Default;
  Accessory accessory_ = Accessory::None;
};

}  // namespace kavro
