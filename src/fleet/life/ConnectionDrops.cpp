#include "fleet/life/ConnectionDrops.h"

#include "engine/Engine.h"

namespace fleet {

void ConnectionDrops::Update(float) {
  engine::Engine& e = engine();
  const double now = e.time().unscaledTime();
  bool inside = false;
  for (const auto& [from, length] : stretches) inside = inside || (now >= from && now < from + length);
  if (inside == dropped_) return;
  dropped_ = inside;
  if (inside) before_ = e.application().internetReachability();
  e.application().SetInternetReachability(inside ? engine::NetworkReachability::NotReachable : before_);
}

}  // namespace fleet
