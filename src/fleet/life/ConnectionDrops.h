#pragma once

#include <utility>
#include <vector>

#include "engine/Application.h"
#include "engine/Component.h"
#include "engine/Routine.h"

namespace fleet {

// Loses the internet connection for stretches of a session, as a phone on the move does: each
// stretch is (from, for) in real seconds since the launch; stretches may overlap. Put on an object
// that lives through scene changes; after the last stretch the connection stays as the session
// began. The phone's connection keeps its own times: a drop comes on time while an ad covers the app
// or the player is away.
class ConnectionDrops final : public engine::Component {
 public:
  std::vector<std::pair<double, double>> stretches;

 protected:
  void Start() override;

 private:
  static engine::Routine Stretch(ConnectionDrops& self, double from, double length);
  void Change(int by);

  int inside_ = 0;  // stretches under way
  engine::NetworkReachability before_ = engine::NetworkReachability::ReachableViaLocalAreaNetwork;
};

}  // namespace fleet
