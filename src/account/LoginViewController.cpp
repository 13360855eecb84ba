/*
 * Runs the sign-in screen. It lays out the account and password fields and the keep-login, send,
 * forgot-password, register and change-server buttons. It then sends the e-mail and a SHA-1 digest
 * of the password through a request cycle, whose reply handler stores the session and follows
 * LoginSuccess. On appearing, it forwards at once when the store already holds a valid user signed
 * in to the current server URL; otherwise it resets the server URL to the default. Alert tags tell
 * alertDismissed which field to mark and focus, and the view slides while a field is edited.
 */
#include "account/LoginViewController.h"

#include "app/SessionKeys.h"
#include "app/SessionState.h"
#include "platform/Localizer.h"
#include "service/Endpoints.h"
#include "service/Sha1.h"
#include "toolkit/Animation.h"
#include "toolkit/Application.h"
#include "toolkit/Label.h"
#include "toolkit/Window.h"
#include "ui/FormFieldLook.h"

namespace kavro {

namespace {

constexpr Color kAccent = Color::rgb255(23, 98, 173);
// Alert tags that lead to field marking on dismissal. Tag 0 leaves the fields as they are.
constexpr int kWrongPasswordTag = 1;
constexpr int kUnknownUserTag = 2;

}  // namespace

LoginViewController::LoginViewController(const ScreenContext& context,
                                         const AppConfiguration& configuration)
    : ViewController(context.application),
      context_(context),
      configuration_(configuration),
      cycle_(context.httpClient, context.application, context.application.localizer()) {
  // The cycle is given a way to take a strong reference to this screen. lock() gives null once no
  // shared owner remains.
  cycle_.setKeepAlive([this] { return std::static_pointer_cast<void>(weak_from_this().lock()); });
  // These callbacks use activityIndicator_, which exists only after buildLayout, so they must not
  // fire before viewDidLoad.
  cycle_.on_busy_start = [this] { activityIndicator_->startAnimating(); };
  cycle_.on_busy_stop = [this] { activityIndicator_->stopAnimating(); };
  cycle_.on_reply = [this](const ServiceReply& reply) { handleReply(reply); };
}

void LoginViewController::buildLayout() {
  View* root = view();
  root->setBackgroundColor(Color::white());

  auto* title = root->add<Label>(Rect(0, 90, 320, 44));
  title->setText("Kavro");
  title->setFont(Font::boldSystem(36));
  title->setTextColor(kAccent);
  title->setAlignment(TextAlignment::Center);

  // addField returns both the frame image and the text field. The frame is kept so that errors can
  // be marked on it later.
  const FormFieldLook::Field account =
      FormFieldLook::addField(*root, Rect(30, 190, 260, 44), "account");
  accountImageView_ = account.frame;
  accountTextField_ = account.textField;
  accountTextField_->setReturnKeyType(ReturnKeyType::Next);
  const FormFieldLook::Field password =
      FormFieldLook::addField(*root, Rect(30, 244, 260, 44), "password");
  passwordImageView_ = password.frame;
  passwordTextField_ = password.textField;
  passwordTextField_->setSecureTextEntry(true);
  passwordTextField_->setReturnKeyType(ReturnKeyType::Go);

  keepLoginButton_ = root->add<Button>(Rect(30, 296, 140, 30));
  keepLoginButton_->setName("keepLoginButton");
  keepLoginButton_->setTitle(tr("保持登入"));
  keepLoginButton_->setTitleColor(Color::gray(0.4));
  keepLoginButton_->setFont(Font::system(14));
  keepLoginButton_->setImage("imgKeepLogin");
  // The selected state shows the "on" image, and the tap handler flips that state.
  keepLoginButton_->setImage("imgKeepLoginOn", ControlState::Selected);
  keepLoginButton_->on_tap = [this] { keepLoginButtonClicked(); };

  sendButton_ = root->add<Button>(Rect(30, 336, 260, 44));
  sendButton_->setName("sendButton");
  sendButton_->setFont(Font::boldSystem(17));
  sendButton_->on_tap = [this] { sendSignInToServer(); };

  forgetPasswordButton_ = root->add<Button>(Rect(30, 392, 120, 30));
  forgetPasswordButton_->setName("forgetPasswordButton");
  forgetPasswordButton_->setTitleColor(kAccent);
  forgetPasswordButton_->setFont(Font::system(14));
  forgetPasswordButton_->on_tap = [this] { performSegue("GoForgetPassword"); };
  registerButton_ = root->add<Button>(Rect(170, 392, 120, 30));
  registerButton_->setName("registerButton");
  registerButton_->setTitleColor(kAccent);
  registerButton_->setFont(Font::system(14));
  registerButton_->on_tap = [this] { performSegue("GoRegister"); };

  serverIcon_ = root->add<ImageView>(Rect(60, 513, 12, 12));
  serverIcon_->setName("serverIcon");
  serverIcon_->setBackgroundColor(kAccent);
  serverIcon_->setCornerRadius(6);
  changeServerButton_ = root->add<Button>(Rect(80, 504, 180, 30));
  changeServerButton_->setName("changeServerButton");
  changeServerButton_->setTitleColor(Color::gray(0.4));
  changeServerButton_->setFont(Font::system(13));
  changeServerButton_->on_tap = [this] { changeServerButtonClicked(); };

  activityIndicator_ = root->add<ActivityIndicator>(ActivityIndicatorStyle::Gray, Point{160, 460});
  activityIndicator_->setName("activityIndicator");
}

void LoginViewController::viewDidLoad() {
  buildLayout();
  sendButton_->setTitle(tr("登入"));
  forgetPasswordButton_->setTitle(tr("忘記密碼？"));
  registerButton_->setTitle(tr("註冊"));
  accountTextField_->setPlaceholder(tr("信箱"));
  passwordTextField_->setPlaceholder(tr("密碼"));
  accountTextField_->setDelegate(this);
  passwordTextField_->setDelegate(this);
  accountTextField_->on_editing_changed = [this] { updateSendButton(); };
  passwordTextField_->on_editing_changed = [this] { updateSendButton(); };
  // Runs once so the send button reflects the empty fields before any editing.
  updateSendButton();
  // Records the resting y that viewDidAppear applies back.
  viewY_ = view()->frame().y();
}

void LoginViewController::viewWillAppear(bool) {
  application().setStatusBarStyle(StatusBarStyle::Default);
  // The toggle starts selected on every appearance, matching keepLogin being stored as true in
  // viewDidAppear.
  keepLoginButton_->setSelected(true);
}

void LoginViewController::viewWillDisappear(bool) {
  // Keeps the y the view has when leaving, which viewDidAppear restores.
  viewY_ = view()->frame().y();
}

void LoginViewController::viewDidAppear(bool) {
  Rect frame = view()->frame();
  view()->setFrame({{frame.x(), viewY_}, frame.size});

  SessionStore& store = context_.sessionStore;
  // Forwards only when three things hold: a user id is stored, the user status is valid, and the
  // last sign-in server equals the current server URL. After picking another server on the
  // tester's screen, the last server no longer matches, so the form is shown.
  if (store.contains(sessionKeys::userID) &&
      store.objectForKey(sessionKeys::userStatus) == kUserStatusValid &&
      store.objectForKey(sessionKeys::lastLoginServer) ==
          store.objectForKey(sessionKeys::serverURL)) {
    performSegue("LoginSuccess");
    return;
  }
  // Prefills the account field with the e-mail saved by the last attempt, if it is text.
  if (const std::string* email = store.objectForKey(sessionKeys::user_email).text()) {
    accountTextField_->setText(*email);
  }
  store.setObject(sessionKeys::serverURL, Json(configuration_.defaultServer.baseURL));
  store.synchronize();
  // Tag 0 is the start of the change-server cycle, matching the default server just stored.
  changeServerButton_->setTag(0);
  changeServerButton_->setTitle(tr("主機：") + configuration_.primaryServer.shortLabel);
  store.setObject(sessionKeys::keepLogin, true);
  store.synchronize();
}

void LoginViewController::updateSendButton() {
  FormFieldLook::showReadiness(
      *sendButton_,
      FormFieldLook::readiness({accountTextField_->text(), passwordTextField_->text()}));
}

void LoginViewController::keepLoginButtonClicked() {
  keepLoginButton_->setSelected(!keepLoginButton_->isSelected());
  context_.sessionStore.setObject(sessionKeys::keepLogin, keepLoginButton_->isSelected());
  context_.sessionStore.synchronize();
}

void LoginViewController::changeServerButtonClicked() {
  SessionStore& store = context_.sessionStore;
  const ServerEntry* next = nullptr;
  int tag = 0;
  // Tags cycle 0 → 1 → 2 → 0, selecting the development, second and primary servers in turn. An
  // unknown tag leaves the server unchanged and only synchronizes.
  switch (changeServerButton_->tag()) {
    case 0:
      next = &configuration_.developmentServer;
      tag = 1;
      break;
    case 1:
      next = &configuration_.secondServer;
      tag = 2;
      break;
    case 2:
      next = &configuration_.primaryServer;
      tag = 0;
      break;
    default:
      break;
  }
  if (next) {
    changeServerButton_->setTag(tag);
    changeServerButton_->setTitle(tr("主機：") + next->shortLabel);
    store.setObject(sessionKeys::serverURL, Json(next->baseURL));
  }
  store.synchronize();
}

// Translates the title, message and single button, and routes dismissal to alertDismissed with the
// same tag.
void LoginViewController::showAlert(std::string_view title, std::string_view message, int tag) {
  ViewController::showAlert({tr(title), tr(message), {tr("確定")}, tag, {}},
                            [this, tag](int) { alertDismissed(tag); });
}

void LoginViewController::sendSignInToServer() {
  SessionStore& store = context_.sessionStore;
  // The typed e-mail is saved even when a check below fails, so viewDidAppear can prefill it next
  // time.
  store.setObject(sessionKeys::user_email, Json(accountTextField_->text()));
  store.synchronize();
  if (accountTextField_->text().empty()) {
    showAlert("帳號空白", "請輸入帳號", 0);
    activityIndicator_->stopAnimating();
    return;
  }
  if (passwordTextField_->text().empty()) {
    showAlert("密碼空白", "請輸入密碼", 0);
    activityIndicator_->stopAnimating();
    return;
  }
  // loginTime records when the attempt was made, before any reply arrives.
  store.setObject(sessionKeys::loginTime, Json::date(context_.mainLoop.now()));
  store.synchronize();
  application().endEditing();
  // Editing has ended, so the view slides back to its resting position.
  moveView(0);

  // Only the digest is sent. The password field is cleared before sending, so a failed attempt
  // needs the password typed again.
  std::string digest = sha1(passwordTextField_->text());
  std::string account = accountTextField_->text();
  passwordTextField_->setText("");
  cycle_.send("Login", store.objectForKey(sessionKeys::serverURL), endpoints::login,
              {account, digest});
}

void LoginViewController::handleReply(const ServiceReply& reply) {
  // Replies for any other link type are ignored.
  if (reply.linkType != "Login") return;
  const Json& status = reply.status;
  if (status == "OK") {
    FormFieldLook::markField(*accountImageView_, FormFieldLook::FieldMark::Normal);
    FormFieldLook::markField(*passwordImageView_, FormFieldLook::FieldMark::Normal);
    SessionStore& store = context_.sessionStore;
    // Id, name, icon and token come from the reply. The e-mail comes from the field, which is
    // cleared just after.
    store.setObject(sessionKeys::userID, reply.json["user_id"]);
    store.setObject(sessionKeys::userName, reply.json["user_name"]);
    store.setObject(sessionKeys::userEmail, Json(accountTextField_->text()));
    store.setObject(sessionKeys::userIcon, reply.json["user_icon"]);
    store.setObject(sessionKeys::accessToken, reply.json["accessToken"]);
    store.setObject(sessionKeys::userStatus, Json(kUserStatusValid));
    // lastLoginServer is what viewDidAppear compares with the current server URL to forward a kept
    // session.
    store.setObject(sessionKeys::lastLoginServer, store.objectForKey(sessionKeys::serverURL));
    store.synchronize();
    accountTextField_->setText("");
    performSegue("LoginSuccess");
  } else if (status == "PENDING user") {
    showAlert("尚未完成認證", "請到信箱收取認證信件！", 0);
  } else if (status == "Wrong Password") {
    showAlert("密碼錯誤", "請重新輸入密碼", kWrongPasswordTag);
  } else if (status == "user not exist") {
    showAlert("帳號不存在", "請重新輸入帳號密碼", kUnknownUserTag);
  } else {
    showAlert("登入失敗", "請聯絡系統管理者", 0);
  }
}

void LoginViewController::alertDismissed(int tag) {
  // A wrong password marks the password field and focuses it; an unknown user marks and focuses
  // the account field instead.
  if (tag == kWrongPasswordTag) {
    FormFieldLook::markField(*accountImageView_, FormFieldLook::FieldMark::Normal);
    FormFieldLook::markField(*passwordImageView_, FormFieldLook::FieldMark::InError);
    passwordTextField_->becomeFirstResponder();
  } else if (tag == kUnknownUserTag) {
    FormFieldLook::markField(*accountImageView_, FormFieldLook::FieldMark::InError);
    FormFieldLook::markField(*passwordImageView_, FormFieldLook::FieldMark::Normal);
    accountTextField_->becomeFirstResponder();
  }
}

void LoginViewController::moveView(double y) {
  View* root = view();
  // The animation sets only y; the width is reset to the screen width and the height is kept.
  Animation::animate(context_.mainLoop, Animation::kMove, [root, y] {
    root->setFrame({{0, y}, {Window::kScreenSize.width, root->frame().height()}});
  });
}

void LoginViewController::textFieldDidBeginEditing(TextField&) {
  // The view moves up while a field is edited, and back to 0 when the field returns.
  moveView(kEditingViewY);
}

bool LoginViewController::textFieldShouldReturn(TextField& field) {
  field.resignFirstResponder();
  moveView(0);
  // Returning true lets the return key end editing on both fields.
  return true;
}

}  // namespace kavro
