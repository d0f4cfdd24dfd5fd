#pragma once

#include <optional>
#include <string>

#include "engine/Collider.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "game/GameTest.h"
#include "game/StoryScene.h"
#include "game/combat/HealthBarRoatation.h"
#include "game/combat/Player.h"
#include "game/hunting/PreyKillManager.h"
#include "game/navigation/Arrow.h"
#include "game/navigation/Checkpoints.h"
#include "game/navigation/OpenWorldArrow.h"
#include "game/openworld/OpenWorldGameManager.h"

namespace game_testing {

// A game test that steps exactly one physics step per frame, with helpers for the bodies and
// volumes the wolf's behaviours meet, and a story session or an open-world manager on demand.
class WolfTest : public GameTest {
 protected:
  WolfTest() {
    ResetWolfStatics();
    runner().SetFrameStep(0.02);
  }
  void TearDown() override {
    GameTest::TearDown();
    ResetWolfStatics();
  }

  static void ResetWolfStatics() {
    game::OpenWorldGameManager::ResetInstance();
    game::PreyKillManager::ResetInstance();
    game::Checkpoints::ResetInstance();
    game::Arrow::ResetInstance();
    game::OpenWorldArrow::ResetInstance();
    game::HealthBarRoatation::ResetInstance();
  }

  // A moving body with a collider, tagged `tag`.
  engine::GameObject& Body(const std::string& name, const std::string& tag, engine::Vector3 at = {}) {
    auto& o = Make(name);
    o.SetTag(tag);
    o.AddComponent<engine::SphereCollider>(0.5f);
    o.AddComponent<engine::Rigidbody>();
    o.transform().SetPosition(at);
    return o;
  }
  // A trigger volume of radius `radius` on `o`.
  static engine::SphereCollider& Volume(engine::GameObject& o, float radius = 1) {
    auto& c = o.AddComponent<engine::SphereCollider>(radius);
    c.SetIsTrigger(true);
    return c;
  }
  engine::GameObject& Hidden(const std::string& name) {
    auto& o = Make(name);
    o.SetActive(false);
    return o;
  }

  // The story session on `chapter`, after its first frame.
  StoryScene& Story(int chapter = 1) {
    MakeAdService();
    if (chapter != 1) game::SavedKeys::SelectedLevel.Set(prefs(), chapter);
    story_.emplace(world());
    runner().Frame();
    return *story_;
  }
  game::GameManager& gm() { return *story_->gm; }

  // The open world's manager with its controls canvas and templates.
  game::OpenWorldGameManager& OpenWorld() {
    auto& m = Make("OpenWorldGameManager").AddComponent<game::OpenWorldGameManager>();
    m.MobileCanvas = &Make("MobileCanvas");
    m.FirstKillPanel = &Hidden("FirstKillPanel");
    m.MeatEffect = &Hidden("OpenWorldMeatEffect");
    m.MeatEffect->SetTag("MeatEffect");
    m.Meat = &Hidden("OpenWorldMeat");
    m.Meat->SetTag("Meat");
    return m;
  }

  static bool Shown(const engine::Ref<engine::GameObject>& o) { return o && o->activeSelf(); }
  bool Logged(engine::LogLevel level, const std::string& text) const {
    for (const auto& line : log().lines())
      if (line.level == level && line.text == text) return true;
    return false;
  }
  // Shown objects tagged `tag` that are not being destroyed.
  int CountTagged(const std::string& tag) {
    int n = 0;
    for (auto* o : world().FindGameObjectsWithTag(tag)) n += o->destroying() ? 0 : 1;
    return n;
  }

 private:
  std::optional<StoryScene> story_;
};

}  // namespace game_testing
