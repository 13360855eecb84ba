#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "platform/AlertPresenter.h"
#include "platform/HttpClient.h"
#include "platform/Localizer.h"
#include "service/Endpoints.h"
#include "service/FormBody.h"
#include "service/Json.h"

namespace kavro {

// How a screen reads its replies.
enum class ReplyMode {
  // The whole body is collected and read once the transfer completes.
  WholeReply,
  // Each piece of data is read by itself as a whole reply the moment it arrives.
  EachPieceAlone,
  // Each piece is added to the bytes received so far, and all of them are read again.
  Accumulated,
};

// A reply as its handler sees it. `json` is absent when the body was not UTF-8, not
// JSON or not an object or array; `status` is then absent too, as it is for a reply
// without "status". Neither is ever a failure of its own: the handler compares the
// status with the texts it knows and takes its failure branch on anything else.
struct ServiceReply {
  std::string_view linkType;
  const Json& json;
  const Json& status;
};

// The request cycle a screen owns: it sends at most one request at a time, names it in
// `linkType`, collects the reply in its own buffer and hands the parsed reply to the
// screen. Hooks are single-listener callbacks, checked before each call.
//
// A request keeps its screen alive until its reply ends when the screen gives a
// keep-alive (see setKeepAlive); without one, events that arrive after the cycle is
// gone are dropped. Events of a request that a later send replaced are dropped too, so
// two replies never mix in one buffer.
class RequestCycle {
 public:
  // Its alerts are shown through `localizer`; all three outlive the cycle.
  RequestCycle(HttpClient& http, AlertPresenter& alerts, const Localizer& localizer);
  ~RequestCycle();
  RequestCycle(const RequestCycle&) = delete;
  RequestCycle& operator=(const RequestCycle&) = delete;

  // Start and stop the screen's busy indicator (`activityIndicator`).
  std::function<void()> on_busy_start;
  std::function<void()> on_busy_stop;
  // Undo what the screen disabled while sending; called with on_busy_stop.
  std::function<void()> on_request_end;
  // The reply, once per reply (once per arrival in the reply-on-arrival modes).
  std::function<void(const ServiceReply&)> on_reply;
  // After the connection failure alert has been asked for.
  std::function<void()> on_connection_failure;
  // Told when one of the cycle's shared alerts is closed, for screens that act on
  // every alert's dismissal.
  std::function<void(int buttonIndex)> on_alert_dismissed;

  void setReplyMode(ReplyMode mode) { mode_ = mode; }
  ReplyMode replyMode() const { return mode_; }
  // Gives what a request in flight holds on to: normally the owning screen, locked from a
  // weak pointer (weak_from_this().lock()), so that the provider itself does not keep
  // the screen alive.
  void setKeepAlive(std::function<std::shared_ptr<void>()> provider) {
    keepAlive_ = std::move(provider);
  }

  // Sends a request; its reply is handled under `linkType`.
  void send(std::string linkType, HttpRequest request);
  // Builds a service request for `endpoint` under `serverURL` and sends it.
  void send(std::string linkType, const Json& serverURL, const Endpoint& endpoint,
            std::initializer_list<BodyValue> values);

  const std::string& linkType() const { return linkType_; }
  // The reply buffer (`m_RequestData`): the bytes of the current reply so far.
  const std::string& requestData() const { return requestData_; }
  bool isWaiting() const { return waiting_; }

  // The shared alerts: "連線錯誤" / "無法連線至Server" for a transport failure,
  // "讀取資料失敗" / "請聯絡系統管理者" for a read the service refused, and any other
  // refusal's own title with "請聯絡系統管理者". All have the single button "確定".
  void showConnectionFailureAlert();
  void showReadFailureAlert();
  void showRefusalAlert(std::string_view titleKey, int tag = 0);

 private:
  class Receiver;
  friend class Receiver;

  void didReceiveResponse();
  void didReceiveData(std::string_view data);
  void didFinishLoading();
  void didFailWithError();
  // Calls a hook; false when the hook closed the screen and this cycle with it.
  template <typename... Args>
  bool notify(const std::function<void(Args...)>& hook, Args... args);
  bool endBusy();
  void handle(const std::string& bytes);
  void showAlert(std::string_view titleKey, std::string_view messageKey, int tag);

  HttpClient& http_;
  AlertPresenter& alerts_;
  const Localizer& localizer_;
  ReplyMode mode_ = ReplyMode::WholeReply;
  std::function<std::shared_ptr<void>()> keepAlive_;
  std::string linkType_;
  std::string requestData_;
  std::uint64_t generation_ = 0;
  bool waiting_ = false;
  bool busy_ = false;
  bool receivedData_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace kavro
