#include "scenes/parts/Controls.h"

#include <vector>

#include "engine/Ref.h"

namespace scenes {

Controls BuildControls(SceneKit& kit, engine::GameObject& parent) {
  engine::GameObject& canvas = kit.Make("MobileCanvas", &parent);
  auto& stick = kit.Make("JoyStick", &canvas).AddComponent<Joystick>();
  auto& attack = kit.Make("AttackBtn", &canvas).AddComponent<HoldButton>();
  auto& sprint = kit.Make("SprintBtn", &canvas).AddComponent<HoldButton>();
  auto& jump = kit.Make("JumpBtn", &canvas).AddComponent<engine::Button>();
  auto& howl = kit.Make("HowlBtn", &canvas).AddComponent<engine::Button>();
  auto& health = kit.Bar(canvas, "HealthBar");
  PlayDirectory& d = kit.directory();
  d.joystick = &stick;
  d.attack = &attack;
  d.sprint = &sprint;
  d.jump = &jump;
  return {canvas, stick, attack, sprint, jump, howl, health};
}

void WireWolfControls(Controls& controls, std::initializer_list<AnimalController*> wolves) {
  std::vector<engine::Ref<AnimalController>> all(wolves.begin(), wolves.end());
  auto each = [all](auto act) {
    return [all, act] {
      for (const auto& w : all)
        if (AnimalController* c = w.get(); c && c->isActiveAndEnabled()) act(*c);
    };
  };
  controls.sprint.pressed.AddListener(each([](AnimalController& c) { c.SetSprint(true); }));
  controls.sprint.released.AddListener(each([](AnimalController& c) { c.SetSprint(false); }));
  controls.jump.onClick.AddListener(each([](AnimalController& c) { c.Jump(); }));
  controls.howl.onClick.AddListener(each([](AnimalController& c) { c.React("Howl"); }));
}

}  // namespace scenes
