#include "scenes/standins/HudRadar.h"

#include "engine/GameObject.h"

namespace scenes {

void HudRadar::LateUpdate(float /*deltaTime*/) {
  blips_ = 0;
  engine::Transform* from = centre.get();
  if (!from) return;
  const float reach = range * range;
  for (const auto& t : tracked)
    if (engine::Transform* target = t.get(); target && target->gameObject().activeInHierarchy() &&
                                             (target->position() - from->position()).sqrMagnitude() <= reach)
      ++blips_;
}

}  // namespace scenes
