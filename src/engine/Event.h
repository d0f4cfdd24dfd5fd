#pragma once

#include <deque>
#include <functional>

namespace engine {

// A list of callables bound in the scene (a button's click, a relay's actions). Listeners run in
// the order they were added. A listener may add listeners (they run from the next invocation on)
// or clear the list (it takes effect when the invocation ends); nothing is copied per invocation.
template <class... Args>
class Event {
 public:
  using Listener = std::function<void(Args...)>;

  void AddListener(Listener l) { listeners_.push_back(std::move(l)); }
  void RemoveAllListeners() {
    if (depth_ > 0)
      clearPending_ = true;
    else
      listeners_.clear();
  }
  [[nodiscard]] std::size_t listenerCount() const { return listeners_.size(); }

  void Invoke(Args... args) {
    ++depth_;
    // A deque keeps the running listener in place while others are appended.
    for (std::size_t i = 0, n = listeners_.size(); i < n && !clearPending_; ++i) listeners_[i](args...);
    if (--depth_ == 0 && clearPending_) {
      clearPending_ = false;
      listeners_.clear();
    }
  }

 private:
  std::deque<Listener> listeners_;
  int depth_ = 0;
  bool clearPending_ = false;
};

// The scene-bound action lists of relays and panels.
using ActionList = Event<>;

}  // namespace engine
