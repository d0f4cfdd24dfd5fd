#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <utility>

namespace platform {

// The single answer of an outside service's asynchronous call. The service fills it once, possibly
// from another thread; the main loop polls `ready()` and then reads the value. The atomic flag is
// the only hand-over: the value is written before it is raised and read only after it is seen.
template <class T>
class Pending {
 public:
  [[nodiscard]] bool ready() const { return ready_.load(std::memory_order_acquire); }
  // The answer; only valid once `ready()`.
  [[nodiscard]] const T& value() const { return *value_; }

  // Service side: a second answer is ignored.
  void Fulfil(T value) {
    if (filled_.exchange(true)) return;
    value_.emplace(std::move(value));
    ready_.store(true, std::memory_order_release);
  }

 private:
  std::optional<T> value_;
  std::atomic<bool> filled_{false};
  std::atomic<bool> ready_{false};
};

template <class T>
using PendingPtr = std::shared_ptr<Pending<T>>;

template <class T>
PendingPtr<T> MakePending() {
  return std::make_shared<Pending<T>>();
}

}  // namespace platform
