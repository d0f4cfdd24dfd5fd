#pragma once

#include <utility>
#include <vector>

#include "engine/Application.h"
#include "engine/Component.h"

namespace fleet {

// Loses the internet connection for stretches of a session, as a phone on the move does: each
// stretch is (from, for) in real seconds since the launch. Put on an object that lives through
// scene changes; after the last stretch the connection stays as the session began.
class ConnectionDrops final : public engine::Component {
 public:
  std::vector<std::pair<double, double>> stretches;

  // Runs each frame: goes offline inside a stretch and back online after it.
  void Update(float deltaTime) override;

 private:
  bool dropped_ = false;
  engine::NetworkReachability before_ = engine::NetworkReachability::ReachableViaLocalAreaNetwork;
};

}  // namespace fleet
