/*
 * Runs one routine per stretch, and both ends of each go through Change, whose count of open
 * stretches decides when the application's reachability is switched.
 */
#include "fleet/life/ConnectionDrops.h"

#include "engine/Engine.h"
#include "engine/Ref.h"

namespace fleet {

void ConnectionDrops::Start() {
  for (const auto& [from, length] : stretches)
    (void)engine().scheduler().StartAnswer(Stretch(*this, from, length));
}

engine::Routine ConnectionDrops::Stretch(ConnectionDrops& self, double from, double length) {
  engine::Ref<ConnectionDrops> ref(self);
  const engine::Time& time = self.engine().time();
  co_await engine::RealSeconds(from - time.unscaledTime());
  if (ConnectionDrops* d = ref.get()) d->Change(+1);
  // Measured from the clock again, so a late start does not move the end.
  co_await engine::RealSeconds(from + length - time.unscaledTime());
  if (ConnectionDrops* d = ref.get()) d->Change(-1);
}

void ConnectionDrops::Change(int by) {
  engine::Application& app = engine().application();
  const bool was = inside_ > 0;
  inside_ += by;
  // Between 1 and 2 open stretches nothing changes outside.
  if (was == (inside_ > 0)) return;
  if (!was) before_ = app.internetReachability();
  app.SetInternetReachability(was ? before_ : engine::NetworkReachability::NotReachable);
}

}  // namespace fleet
