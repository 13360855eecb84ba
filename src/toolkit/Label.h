#pragma once

#include <string>

#include "platform/Font.h"
#include "platform/TextMeasurer.h"
#include "toolkit/View.h"

namespace kavro {

enum class TextAlignment { Left, Center, Right };

// Text that the student reads. Takes no touches, so a tap on a label goes to the view
// beneath it.
class Label : public View {
 public:
  Label() { setUserInteractionEnabled(false); }
  explicit Label(const Rect& frame) : View(frame) { setUserInteractionEnabled(false); }
  const char* className() const override { return "Label"; }

  const std::string& text() const { return text_; }
  void setText(std::string text) { text_ = std::move(text); }
  const Font& font() const { return font_; }
  void setFont(const Font& font) { font_ = font; }
  Color textColor() const { return textColor_; }
  void setTextColor(Color color) { textColor_ = color; }
  TextAlignment alignment() const { return alignment_; }
  void setAlignment(TextAlignment alignment) { alignment_ = alignment; }
  // At most this many lines; 0: as many as the text needs.
  int numberOfLines() const { return numberOfLines_; }
  void setNumberOfLines(int lines) { numberOfLines_ = lines; }
  double lineSpacing() const { return lineSpacing_; }
  void setLineSpacing(double spacing) { lineSpacing_ = spacing; }

  // The size the text needs within the given width, measured with the measurer of the
  // application whose window shows the label (the estimate while it is in no window).
  Size sizeThatFits(Size size) const override;
  // The same with a given measurer, for a label that is sized before it is shown.
  Size sizeThatFits(Size size, const TextMeasurer& measurer) const;

 private:
  std::string text_;
  Font font_ = Font::system(17);
  Color textColor_ = Color::black();
  TextAlignment alignment_ = TextAlignment::Left;
  int numberOfLines_ = 1;
  double lineSpacing_ = 0;
};

}  // namespace kavro
