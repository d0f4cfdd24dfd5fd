#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"

namespace game {

// The tutorial: checkpoint by checkpoint it shows a message panel and reveals the sprint, then
// the jump button. The scene's relays call the three steps.
class Check final : public engine::Component {
 public:
  using ObjectRef = engine::Ref<engine::GameObject>;

  std::vector<ObjectRef> Panels;
  std::vector<ObjectRef> checkPoint;
  ObjectRef JumpBtn, HowlBtn, AttackBtn, sprint;
  int CheckPointIndex = 0;
  int PanelIndex = 0;

  void initialCheckPoint();
  void SecondChkPoint();
  void thirdChkPoint();

 protected:
  /// Shows the first checkpoint and hides the buttons the tutorial reveals.
  void Start() override;

 private:
  // Hides the reached checkpoint, shows its panel, reveals `button` and the next checkpoint.
  void Advance(const ObjectRef& button);
};

}  // namespace game
