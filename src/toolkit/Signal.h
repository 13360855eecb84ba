#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace kavro {

// A registration with a Signal. Destroying it (or calling reset) unsubscribes; it may
// outlive the signal.
class Subscription {
 public:
  Subscription() = default;
  explicit Subscription(std::function<void()> unsubscribe) : unsubscribe_(std::move(unsubscribe)) {}
  Subscription(Subscription&& other) noexcept
      : unsubscribe_(std::exchange(other.unsubscribe_, {})) {}
  Subscription& operator=(Subscription&& other) noexcept {
    if (this != &other) {
      reset();
      unsubscribe_ = std::exchange(other.unsubscribe_, {});
    }
    return *this;
  }
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  ~Subscription() { reset(); }

  void reset() {
    if (auto unsubscribe = std::exchange(unsubscribe_, {})) unsubscribe();
  }

 private:
  std::function<void()> unsubscribe_;
};

// A notice with any number of listeners, told in the order they subscribed. A listener
// may subscribe or unsubscribe others (or itself) while the notice is being sent:
// listeners removed meanwhile are not told, listeners added meanwhile are told from
// the next notice on.
template <typename... Args>
class Signal {
 public:
  using Listener = std::function<void(Args...)>;

  Subscription subscribe(Listener listener) {
    auto id = nextId_++;
    state_->listeners.push_back({id, std::make_shared<Listener>(std::move(listener))});
    std::weak_ptr<State> weak = state_;
    return Subscription([weak, id] {
      if (auto state = weak.lock()) {
        auto& list = state->listeners;
        for (auto it = list.begin(); it != list.end(); ++it) {
          if (it->id == id) {
            list.erase(it);
            break;
          }
        }
      }
    });
  }

  void send(Args... args) {
    std::shared_ptr<State> keep = state_;
    std::vector<Entry> snapshot = keep->listeners;
    for (const Entry& entry : snapshot) {
      bool stillSubscribed = false;
      for (const Entry& current : keep->listeners) stillSubscribed |= current.id == entry.id;
      if (stillSubscribed) (*entry.listener)(args...);
    }
  }

  std::size_t size() const { return state_->listeners.size(); }

 private:
  struct Entry {
    std::uint64_t id;
    std::shared_ptr<Listener> listener;
  };
  struct State {
    std::vector<Entry> listeners;
  };
  std::shared_ptr<State> state_ = std::make_shared<State>();
  std::uint64_t nextId_ = 1;
};

}  // namespace kavro
