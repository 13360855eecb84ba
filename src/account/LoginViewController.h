#pragma once

#include <memory>

#include "app/AppConfiguration.h"
#include "app/ScreenContext.h"
#include "service/RequestCycle.h"
#include "toolkit/ActivityIndicator.h"
#include "toolkit/Button.h"
#include "toolkit/ImageView.h"
#include "toolkit/TextField.h"
#include "toolkit/ViewController.h"

namespace kavro {

// The sign-in screen, the first screen of the navigation stack. It forwards a student
// who is still signed in on the current server straight to the course list; otherwise it
// takes the account and the password, sends the password as its SHA-1 digest, stores the
// session the service returns and opens the course list ("LoginSuccess"). Its server
// button cycles through the primary, development and second servers.
class LoginViewController : public ViewController, private TextFieldDelegate {
 public:
  // The vertical position of the view while a field edits (the keyboard's room).
  static constexpr double kEditingViewY = -170;

  LoginViewController(const ScreenContext& context, const AppConfiguration& configuration);
  const char* className() const override { return "LoginViewController"; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  TextField* accountTextField() const { return accountTextField_; }
  TextField* passwordTextField() const { return passwordTextField_; }
  ImageView* accountImageView() const { return accountImageView_; }
  ImageView* passwordImageView() const { return passwordImageView_; }
  Button* sendButton() const { return sendButton_; }
  Button* changeServerButton() const { return changeServerButton_; }
  Button* keepLoginButton() const { return keepLoginButton_; }
  const RequestCycle& requestCycle() const { return cycle_; }

  // The actions of the screen's buttons.
  void sendSignInToServer();
  void changeServerButtonClicked();
  void keepLoginButtonClicked();

 private:
  void buildLayout();
  // The sign-in button accepts touches only when both fields hold text.
  void updateSendButton();
  void handleReply(const ServiceReply& reply);
  void alertDismissed(int tag);
  void moveView(double y);
  void showAlert(std::string_view title, std::string_view message, int tag);

  bool textFieldShouldReturn(TextField& field) override;
  void textFieldDidBeginEditing(TextField& field) override;

  ScreenContext context_;
  const AppConfiguration& configuration_;
  RequestCycle cycle_;
  TextField* accountTextField_ = nullptr;
  TextField* passwordTextField_ = nullptr;
  ImageView* accountImageView_ = nullptr;
  ImageView* passwordImageView_ = nullptr;
  Button* sendButton_ = nullptr;
  Button* changeServerButton_ = nullptr;
  Button* forgetPasswordButton_ = nullptr;
  Button* registerButton_ = nullptr;
  Button* keepLoginButton_ = nullptr;
  ImageView* serverIcon_ = nullptr;
  ActivityIndicator* activityIndicator_ = nullptr;
  double viewY_ = 0;
};

}  // namespace kavro
