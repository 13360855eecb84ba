#include "service/RequestCycle.h"

#include "service/JsonCodec.h"
#include "service/ServiceRequest.h"

namespace kavro {

// Forwards one transfer's events to the cycle, as long as the cycle lives and the
// transfer is still the one it waits for.
class RequestCycle::Receiver : public HttpReceiver {
 public:
  Receiver(RequestCycle* cycle, std::uint64_t generation, std::shared_ptr<void> keepAlive)
      : cycle_(cycle),
        alive_(cycle->alive_),
        generation_(generation),
        keepAlive_(std::move(keepAlive)) {}

  void didReceiveResponse(const HttpResponse&) override {
    if (RequestCycle* c = current()) c->didReceiveResponse();
  }
  void didReceiveData(std::string_view data) override {
    if (RequestCycle* c = current()) c->didReceiveData(data);
  }
  void didFinishLoading() override {
    if (RequestCycle* c = current()) c->didFinishLoading();
  }
  void didFailWithError(const HttpError&) override {
    if (RequestCycle* c = current()) c->didFailWithError();
  }

 private:
  RequestCycle* current() const {
    if (alive_.expired() || cycle_->generation_ != generation_) return nullptr;
    return cycle_;
  }

  RequestCycle* cycle_;
  std::weak_ptr<bool> alive_;
  std::uint64_t generation_;
  std::shared_ptr<void> keepAlive_;  // the screen, held until the transfer ends
};

RequestCycle::RequestCycle(HttpClient& http, AlertPresenter& alerts, const Localizer& localizer)
    : http_(http), alerts_(alerts), localizer_(localizer) {}

RequestCycle::~RequestCycle() = default;

template <typename... Args>
bool RequestCycle::notify(const std::function<void(Args...)>& hook, Args... args) {
  if (!hook) return true;
  // The hook may close the screen and with it this cycle (and the hook itself), so it
  // runs from a copy, and the caller stops when the cycle is gone.
  std::weak_ptr<bool> alive = alive_;
  auto copy = hook;
  copy(args...);
  return !alive.expired();
}

void RequestCycle::send(std::string linkType, HttpRequest request) {
  linkType_ = std::move(linkType);
  requestData_.clear();
  receivedData_ = false;
  waiting_ = true;
  std::uint64_t generation = ++generation_;
  auto receiver = std::make_shared<Receiver>(this, generation, keepAlive_ ? keepAlive_() : nullptr);
  http_.send(std::move(request), std::move(receiver));
  if (!busy_) {
    busy_ = true;
    notify(on_busy_start);
  }
}

void RequestCycle::send(std::string linkType, const Json& serverURL, const Endpoint& endpoint,
                        std::initializer_list<BodyValue> values) {
  send(std::move(linkType), makeServiceRequest(serverURL, endpoint, values));
}

bool RequestCycle::endBusy() {
  if (!busy_) return true;
  busy_ = false;
  return notify(on_busy_stop) && notify(on_request_end);
}

void RequestCycle::didReceiveResponse() {
  requestData_.clear();
  if (mode_ != ReplyMode::WholeReply) endBusy();
}

void RequestCycle::didReceiveData(std::string_view data) {
  receivedData_ = true;
  switch (mode_) {
    case ReplyMode::WholeReply:
      requestData_.append(data);
      return;
    case ReplyMode::EachPieceAlone:
      requestData_.assign(data);
      handle(requestData_);
      return;
    case ReplyMode::Accumulated:
      // Bytes are joined before they are decoded, so a character split between two
      // pieces is read whole once its second half has arrived.
      requestData_.append(data);
      handle(requestData_);
      return;
  }
}

void RequestCycle::didFinishLoading() {
  waiting_ = false;
  // A reply-on-arrival screen has handled its pieces already; a body that never
  // arrived is read as the empty reply it is.
  bool handleNow = mode_ == ReplyMode::WholeReply || !receivedData_;
  if (!endBusy()) return;
  if (handleNow) handle(requestData_);
}

void RequestCycle::didFailWithError() {
  waiting_ = false;
  if (!endBusy()) return;
  showConnectionFailureAlert();
  notify(on_connection_failure);
}

void RequestCycle::handle(const std::string& bytes) {
  JsonCodec codec;  // a fresh codec per reply, as every screen does
  Json json = codec.objectWithString(bytes);
  std::string linkType = linkType_;  // the handler may send again and replace it
  notify<const ServiceReply&>(on_reply, ServiceReply{linkType, json, json["status"]});
}

void RequestCycle::showAlert(std::string_view titleKey, std::string_view messageKey, int tag) {
  AlertRequest alert;
  alert.title = localizer_.localizedString(titleKey);
  alert.message = localizer_.localizedString(messageKey);
  alert.buttons = {localizer_.localizedString("確定")};
  alert.tag = tag;
  if (on_alert_dismissed) {
    // The alert may outlive the screen that asked for it.
    alert.on_dismiss = [alive = std::weak_ptr<bool>(alive_),
                        hook = on_alert_dismissed](int button) {
      if (!alive.expired()) hook(button);
    };
  }
  alerts_.showAlert(std::move(alert));
}

void RequestCycle::showConnectionFailureAlert() {
  showAlert("連線錯誤", "無法連線至Server", 0);
}

void RequestCycle::showReadFailureAlert() {
  showAlert("讀取資料失敗", "請聯絡系統管理者", 0);
}

void RequestCycle::showRefusalAlert(std::string_view titleKey, int tag) {
  showAlert(titleKey, "請聯絡系統管理者", tag);
}

}  // namespace kavro
