#include "game/navigation/Check.h"

#include "engine/Engine.h"
#include "game/SceneObjects.h"

namespace game {

namespace {
// The element `index` of a scene list, or null when the list is shorter.
const engine::Ref<engine::GameObject>& At(const std::vector<engine::Ref<engine::GameObject>>& list,
                                          int index) {
  static const engine::Ref<engine::GameObject> kNone;
  return index >= 0 && static_cast<std::size_t>(index) < list.size() ? list[static_cast<std::size_t>(index)]
                                                                     : kNone;
}
}  // namespace

void Check::Start() {
  SetShown(At(checkPoint, CheckPointIndex), true);
  for (const ObjectRef* button : {&sprint, &JumpBtn, &AttackBtn, &HowlBtn}) SetShown(*button, false);
}

void Check::Advance(const ObjectRef& button) {
  SetShown(At(checkPoint, CheckPointIndex), false);
  SetShown(At(Panels, PanelIndex), true);
  ++CheckPointIndex;
  ++PanelIndex;
  SetShown(At(checkPoint, CheckPointIndex), true);
  SetShown(button, true);
}

void Check::initialCheckPoint() {
  Advance(sprint);
  engine().log().Info("Checkpoint1 triggered");
}

void Check::SecondChkPoint() {
  Advance(JumpBtn);
  engine().log().Info("Checkpoint2 triggered");
}

void Check::thirdChkPoint() {
  SetShown(At(checkPoint, CheckPointIndex), false);
  engine().log().Info("third triggered");
}

}  // namespace game
