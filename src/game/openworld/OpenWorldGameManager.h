#pragma once

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

namespace game {

// The open world's manager: its controls, the attack button read by the bite relay, the meat
// templates and the first-kill prompt.
class OpenWorldGameManager final : public engine::Component {
 public:
  static engine::Ref<OpenWorldGameManager> instance;
  static void ResetInstance() { instance.reset(); }

  using ObjectRef = engine::Ref<engine::GameObject>;

  // Spawned over a killed prey; `Meat` is the piece the prey leaves.
  ObjectRef MeatEffect;
  bool AttackPressed = false;
  ObjectRef Meat;
  // The first-kill prompt has been given during this visit.
  bool FirstKill = false;
  ObjectRef FirstKillPanel;
  ObjectRef MobileCanvas;

  // Shows the first-kill prompt from 1 to 3 seconds after the first kill of the visit; later kills
  // show nothing.
  void EnableKillPanel();
  void TurnOffFirstKillPanel();
  void Attack(bool pressed) { AttackPressed = pressed; }
  // Leaves for a fresh visit of the open world.
  void Replay();

 protected:
  void Awake() override { instance = this; }

 private:
  engine::Routine FirstKillPrompt();
};

}  // namespace game
