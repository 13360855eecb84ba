#pragma once

#include <initializer_list>
#include <string_view>

#include "platform/Color.h"
#include "toolkit/Button.h"
#include "toolkit/ImageView.h"
#include "toolkit/Label.h"
#include "toolkit/TextField.h"

namespace kavro {

// The look every input screen shares: each text field sits on a frame picture that turns
// red when the field was rejected, the send button is insensitive and grey until every
// required field holds text, and the reason for a rejection is written in one line under
// the form.
class FormFieldLook {
 public:
  // Field frames, normal and rejected.
  static constexpr const char* kFieldFrame = "imgBtn.png";
  static constexpr const char* kFieldFrameInError = "imgBtnR.png";
  // Send button backgrounds, ready and not ready.
  static constexpr const char* kSendReady = "imgInput";
  static constexpr const char* kSendNotReady = "imgInputG";
  // The title of a send button that is not ready, and the placeholders of the fields.
  static constexpr Color kGrey = Color::gray(0.6);
  static constexpr Color kWarningColor = Color::rgb255(214, 48, 49);
  // How far a text field sits inside its frame, on either side.
  static constexpr double kFieldInset = 10;

  enum class FieldMark { Normal, InError };
  enum class Readiness { Ready, NotReady };

  // A text field on its frame picture.
  struct Field {
    ImageView* frame = nullptr;
    TextField* textField = nullptr;
  };

  // Adds a frame picture filling `frame` and a text field inside it, named after `role`
  // ("account" gives "accountImageView" and "accountTextField"), with grey placeholders.
  static Field addField(View& parent, const Rect& frame, std::string_view role);
  // Adds the empty one-line warning label, named "warningLabel".
  static Label* addWarningLabel(View& parent, const Rect& frame);

  static void markField(ImageView& frame, FieldMark mark);
  // Ready when every text is non-empty (a text of spaces counts as filled).
  static Readiness readiness(std::initializer_list<std::string_view> requiredTexts);
  // A ready button reacts to touches and shows a white title on "imgInput"; one that is not
  // ignores them and shows a grey title on "imgInputG".
  static void showReadiness(Button& send, Readiness readiness);
};

}  // namespace kavro
