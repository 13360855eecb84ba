/*
 * Stateless helpers that add form pieces to a parent view and restyle them. A screen calls
 * addField and addWarningLabel while building, then markField and showReadiness whenever input
 * changes.
 */
#include "ui/FormFieldLook.h"

#include <string>

namespace kavro {

FormFieldLook::Field FormFieldLook::addField(View& parent, const Rect& frame,
                                             std::string_view role) {
  Field field;
  field.frame = parent.add<ImageView>(frame, kFieldFrame);
  field.frame->setName(std::string(role) + "ImageView");
  // The text field is narrowed by kFieldInset on both sides of its frame, with the same height. A
  // frame at x 20 and 200 wide gives a field at x 30 and 180 wide.
  field.textField = parent.add<TextField>(
      Rect(frame.x() + kFieldInset, frame.y(), frame.width() - 2 * kFieldInset, frame.height()));
  field.textField->setName(std::string(role) + "TextField");
  field.textField->setPlaceholderColor(kGrey);
  return field;
}

Label* FormFieldLook::addWarningLabel(View& parent, const Rect& frame) {
  auto* label = parent.add<Label>(frame);
  label->setName("warningLabel");
  label->setNumberOfLines(1);
  label->setFont(Font::system(13));
  label->setTextColor(kWarningColor);
  label->setAlignment(TextAlignment::Center);
  return label;
}

void FormFieldLook::markField(ImageView& frame, FieldMark mark) {
  frame.setImageName(mark == FieldMark::InError ? kFieldFrameInError : kFieldFrame);
}

FormFieldLook::Readiness FormFieldLook::readiness(
    std::initializer_list<std::string_view> requiredTexts) {
  // The first empty text gives NotReady. An empty list gives Ready.
  for (std::string_view text : requiredTexts) {
    if (text.empty()) return Readiness::NotReady;
  }
  return Readiness::Ready;
}

void FormFieldLook::showReadiness(Button& send, Readiness readiness) {
  const bool ready = readiness == Readiness::Ready;
  // Touches are switched off as well as the look greyed, so a button that is not ready cannot
  // send.
  send.setUserInteractionEnabled(ready);
  send.setTitleColor(ready ? Color::white() : kGrey);
  send.setBackgroundImage(ready ? kSendReady : kSendNotReady);
}

}  // namespace kavro
