/*
 * Builds a tester's server-choice screen with two tappable pictures and two titled buttons, each
 * showing a server's short label and base URL. Every tap stores that server's base URL in the
 * session under serverURL, synchronizes the store and follows the goLoginPage transition. Only the
 * two pictures are kept as members, so they can be read back after loading.
 */
#include "account/ChooseServerViewController.h"

#include "app/SessionKeys.h"
#include "toolkit/Button.h"
#include "toolkit/GestureRecognizer.h"
#include "toolkit/Label.h"
#include "ui/FormFieldLook.h"

namespace kavro {

ChooseServerViewController::ChooseServerViewController(const ScreenContext& context,
                                                       const AppConfiguration& configuration)
    : ViewController(context.application), context_(context), configuration_(configuration) {}

void ChooseServerViewController::viewDidLoad() {
  View* root = view();
  root->setBackgroundColor(Color::white());
  auto* title = root->add<Label>(Rect(0, 60, 320, 30));
  title->setText("Server");
  title->setFont(Font::boldSystem(20));
  title->setAlignment(TextAlignment::Center);

  // Two pictures that act as buttons, each with its server's label over it.
  auto picture = [&](double y, const ServerEntry& server, const char* name,
                     void (ChooseServerViewController::*tap)()) {
    // Each picture reuses the send-ready look as its background, with a centred white label laid
    // over it.
    auto* image = root->add<ImageView>(Rect(40, y, 240, 60), FormFieldLook::kSendReady);
    image->setName(name);
    image->setUserInteractionEnabled(true);
    auto* label = image->add<Label>(Rect(0, 0, 240, 60));
    label->setText(server.shortLabel + "  " + server.baseURL);
    label->setTextColor(Color::white());
    label->setFont(Font::system(13));
    label->setAlignment(TextAlignment::Center);
    // The tap recognizer calls the given member function through a pointer-to-member, so one
    // helper serves both pictures.
    image->addGestureRecognizer(std::make_unique<TapGestureRecognizer>())
        ->addTarget([this, tap](GestureRecognizer&) { (this->*tap)(); });
    return image;
  };
  secondServerImageView_ = picture(130, configuration_.secondServer, "secondServerImageView",
                                   &ChooseServerViewController::tapSecondServer);
  thirdServerImageView_ = picture(210, configuration_.thirdServer, "thirdServerImageView",
                                  &ChooseServerViewController::tapThirdServer);

  // Follows the same pattern as the pictures, but with plain buttons that are not stored. The
  // action string is registered alongside the closure.
  auto button = [&](double y, const ServerEntry& server, const char* action,
                    void (ChooseServerViewController::*tap)()) {
    auto* b = root->add<Button>(Rect(40, y, 240, 44));
    b->setTitle(server.shortLabel + "  " + server.baseURL);
    b->setTitleColor(Color::rgb255(23, 98, 173));
    b->setFont(Font::system(13));
    b->setAction(action, [this, tap] { (this->*tap)(); });
  };
  button(300, configuration_.developmentServer, "tapDev:", &ChooseServerViewController::tapDev);
  button(356, configuration_.localServer, "tapIP:", &ChooseServerViewController::tapIP);
}

// The URL is written and synchronized before the segue. The sign-in screen then compares it with
// the last sign-in server to decide whether to forward at once, before it resets the server to the
// default.
void ChooseServerViewController::choose(const ServerEntry& server) {
  context_.sessionStore.setObject(sessionKeys::serverURL, Json(server.baseURL));
  context_.sessionStore.synchronize();
  performSegue("goLoginPage");
}

void ChooseServerViewController::tapSecondServer() {
  choose(configuration_.secondServer);
}
void ChooseServerViewController::tapThirdServer() {
  choose(configuration_.thirdServer);
}
void ChooseServerViewController::tapDev() {
  choose(configuration_.developmentServer);
}
void ChooseServerViewController::tapIP() {
  choose(configuration_.localServer);
}

}  // namespace kavro
