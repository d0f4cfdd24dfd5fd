#include "sim/MainThreadEvents.h"

#include "engine/Engine.h"

namespace sim {

void MainThreadEvents::Raise(std::function<void()> event) {
  if (queue_.empty() && !engine_.application().standsStill()) {
    event();
    return;
  }
  queue_.push_back(std::move(event));
  if (scheduled_) return;
  scheduled_ = true;
  (void)engine_.scheduler().Start(nullptr, RaiseOnTheLoop(alive_));
}

engine::Routine MainThreadEvents::RaiseOnTheLoop(std::weak_ptr<MainThreadEvents*> self) {
  // Not an answer: it resumes only in frames, so never while the app stands still.
  for (;;) {
    co_await engine::NextFrame{};
    auto alive = self.lock();
    if (!alive) co_return;
    MainThreadEvents& events = **alive;
    events.RaiseWaiting();
    if (events.queue_.empty()) {
      events.scheduled_ = false;
      co_return;
    }
  }
}

void MainThreadEvents::RaiseWaiting() {
  // An event may cover the app again (or queue more); what is left waits for the next frame.
  while (!queue_.empty() && !engine_.application().standsStill()) {
    std::function<void()> event = std::move(queue_.front());
    queue_.pop_front();
    event();
  }
}

}  // namespace sim
