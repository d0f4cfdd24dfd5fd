#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/Routine.h"

namespace engine {
class Engine;
}

namespace sim {

// What a network can only report over the connection (a paid impression of an ad it had cached):
// at once while the device is online; otherwise held and run, in order, on the first frame the
// device is online again, or never if the run ends first.
class Reconnection {
 public:
  explicit Reconnection(engine::Engine& engine) : engine_(engine) {}
  Reconnection(const Reconnection&) = delete;
  Reconnection& operator=(const Reconnection&) = delete;

  [[nodiscard]] bool online() const;
  void WhenOnline(std::function<void()> report);
  [[nodiscard]] std::size_t held() const { return held_.size(); }

 private:
  static engine::Routine ReportWhenBack(std::weak_ptr<Reconnection*> self);

  engine::Engine& engine_;
  std::vector<std::function<void()>> held_;
  std::shared_ptr<Reconnection*> alive_ = std::make_shared<Reconnection*>(this);
};

}  // namespace sim
