#pragma once

#include <functional>
#include <string>
#include <vector>

namespace kavro {

// An alert with a title, a message and buttons. Texts are shown as given (callers pass
// them through tr()). `on_dismiss` learns the index of the button that closed it.
struct AlertRequest {
  std::string title;
  std::string message;
  std::vector<std::string> buttons;  // in index order; the cancel button first when there is one
  int tag = 0;
  std::function<void(int buttonIndex)> on_dismiss;
};

// Shows alerts one at a time, in the order they were asked for.
class AlertPresenter {
 public:
  virtual ~AlertPresenter() = default;
  virtual void showAlert(AlertRequest alert) = 0;
};

}  // namespace kavro
