#pragma once

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "engine/Object.h"

namespace engine {

// Thrown when a destroyed object is used through a reference; the engine catches it at the
// component callback that used it and logs it, as the engine the game was written for does.
class MissingReference : public std::runtime_error {
 public:
  MissingReference() : std::runtime_error("The object of this reference has been destroyed or was never set") {}
};

// A weak reference to an engine object. It reads as null once its object is destroyed, so a
// reference kept across frames can never dangle.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}  // NOLINT(google-explicit-constructor)
  Ref(T* p) : ptr_(p) {  // NOLINT(google-explicit-constructor)
    if (p) life_ = p->lifetime();
  }
  Ref(T& p) : Ref(&p) {}  // NOLINT(google-explicit-constructor)
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Ref(const Ref<U>& o) : Ref(o.get()) {}  // NOLINT(google-explicit-constructor)

  [[nodiscard]] T* get() const { return life_.expired() ? nullptr : ptr_; }
  explicit operator bool() const { return get() != nullptr; }
  T* operator->() const { return &**this; }
  T& operator*() const {
    T* p = get();
    if (!p) throw MissingReference();
    return *p;
  }
  void reset() { *this = Ref(); }

  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
  friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

 private:
  T* ptr_ = nullptr;
  std::weak_ptr<const detail::Lifetime> life_;
};

}  // namespace engine
