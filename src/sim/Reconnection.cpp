#include "sim/Reconnection.h"

#include "engine/Engine.h"

namespace sim {

bool Reconnection::online() const {
  return engine_.application().internetReachability() != engine::NetworkReachability::NotReachable;
}

void Reconnection::WhenOnline(std::function<void()> report) {
  if (held_.empty() && online()) {
    report();
    return;
  }
  held_.push_back(std::move(report));
  if (held_.size() == 1) (void)engine_.scheduler().Start(nullptr, ReportWhenBack(alive_));
}

engine::Routine Reconnection::ReportWhenBack(std::weak_ptr<Reconnection*> self) {
  auto wait = engine::Until([self] {
    auto alive = self.lock();
    return !alive || (*alive)->online();
  });
  co_await wait;
  auto alive = self.lock();
  if (!alive) co_return;
  std::vector<std::function<void()>> held = std::move((*alive)->held_);
  (*alive)->held_.clear();
  for (auto& report : held) report();
}

}  // namespace sim
