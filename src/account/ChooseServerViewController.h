#pragma once

#include "app/AppConfiguration.h"
#include "app/ScreenContext.h"
#include "toolkit/ImageView.h"
#include "toolkit/ViewController.h"

namespace kavro {

// A tester's screen, shown before the sign-in screen (kavro --choose-server): it picks
// the server whose kept session may forward straight to the course list. The sign-in
// screen selects the default server again whenever it shows its form.
class ChooseServerViewController : public ViewController {
 public:
  ChooseServerViewController(const ScreenContext& context, const AppConfiguration& configuration);
  const char* className() const override { return "ChooseServerViewController"; }

  void viewDidLoad() override;

  ImageView* secondServerImageView() const { return secondServerImageView_; }
  ImageView* thirdServerImageView() const { return thirdServerImageView_; }

  void tapSecondServer();
  void tapThirdServer();
  void tapDev();
  void tapIP();

 private:
  void choose(const ServerEntry& server);

  ScreenContext context_;
  const AppConfiguration& configuration_;
  ImageView* secondServerImageView_ = nullptr;
  ImageView* thirdServerImageView_ = nullptr;
};

}  // namespace kavro
