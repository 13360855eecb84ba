#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>

#include "toolkit/View.h"

namespace kavro {

// A non-owning pointer that turns to nullptr once the view it names is destroyed.
//
// Views are owned by their parents, so anything kept outside the tree (a screen's
// pointer to its list, the touch in progress, a callback waiting on the main loop) may
// outlive the view it points at. A WeakViewPtr pairs the pointer with the view's
// lifetime() token: get() hands back the pointer only while the view lives.
//
// It may also point at something that lives exactly as long as a view without being
// one (a text input, a view's gesture recognizer): give that view as the keeper.
template <class T>
class WeakViewPtr {
 public:
  WeakViewPtr() = default;
  WeakViewPtr(std::nullptr_t) {}
  // A view (of T or a class derived from it) that keeps itself.
  template <class U>
  requires(std::is_convertible_v<U*, T*>&& std::is_base_of_v<View, U>) WeakViewPtr(U* view)
      : object_(view), alive_(view ? view->lifetime() : std::weak_ptr<void>()) {}
  // `object` lives and dies with `keeper`.
  WeakViewPtr(T* object, const View& keeper) : object_(object), alive_(keeper.lifetime()) {}
  // From a pointer to a derived class.
  template <class U>
  requires(std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>)
      WeakViewPtr(const WeakViewPtr<U>& other)
      : object_(other.object_), alive_(other.alive_) {}

  // The object while its view lives, else nullptr.
  T* get() const { return alive_.expired() ? nullptr : object_; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }

  // Whether the pointer was set to an object whose view has since gone. A pointer that
  // was never set is not expired.
  bool expired() const { return object_ != nullptr && alive_.expired(); }

  void reset() {
    object_ = nullptr;
    alive_.reset();
  }

  // Two pointers are equal when they name the same living object; every pointer whose
  // object is gone equals nullptr.
  friend bool operator==(const WeakViewPtr& a, const WeakViewPtr& b) { return a.get() == b.get(); }
  friend bool operator==(const WeakViewPtr& a, const T* b) { return a.get() == b; }
  friend bool operator==(const WeakViewPtr& a, std::nullptr_t) { return a.get() == nullptr; }

 private:
  template <class U>
  friend class WeakViewPtr;

  T* object_ = nullptr;
  std::weak_ptr<void> alive_;
};

template <class U>
WeakViewPtr(U*) -> WeakViewPtr<U>;

}  // namespace kavro
