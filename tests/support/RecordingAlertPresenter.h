#pragma once

#include <cstddef>
#include <deque>
#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/AlertPresenter.h"

namespace kavro::test {

// Records alerts in the order they were asked for; the first is the one shown. A test
// closes it with one of its buttons, which tells its owner.
class RecordingAlertPresenter : public AlertPresenter {
 public:
  void showAlert(AlertRequest alert) override {
    history_.push_back(alert);
    queue_.push_back(std::move(alert));
  }

  bool isShowing() const { return !queue_.empty(); }
  const AlertRequest& shown() const {
    if (queue_.empty()) throw std::logic_error("no alert is shown");
    return queue_.front();
  }
  void dismiss(int buttonIndex) {
    AlertRequest alert = std::move(queue_.front());
    queue_.pop_front();
    if (alert.on_dismiss) alert.on_dismiss(buttonIndex);
  }
  // Every alert ever asked for, shown or still waiting.
  const std::vector<AlertRequest>& history() const { return history_; }

 private:
  std::deque<AlertRequest> queue_;
  std::vector<AlertRequest> history_;
};

}  // namespace kavro::test
