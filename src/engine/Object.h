#pragma once

#include <memory>

namespace engine {

namespace detail {
struct Lifetime {};
}  // namespace detail

// Base of everything a weak reference can point at (objects and components). Its lifetime token
// expires when the object is freed, which is what turns every `Ref` to it into null.
class Object {
 public:
  Object() : life_(std::make_shared<detail::Lifetime>()) {}
  // A copy is a new object with a lifetime of its own.
  Object(const Object&) : Object() {}
  Object& operator=(const Object&) { return *this; }
  virtual ~Object() = default;

  [[nodiscard]] std::weak_ptr<const detail::Lifetime> lifetime() const { return life_; }

 private:
  std::shared_ptr<const detail::Lifetime> life_;
};

}  // namespace engine
