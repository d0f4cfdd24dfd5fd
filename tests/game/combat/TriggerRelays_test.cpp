#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/Animator.h"
#include "game/combat/TriggerRelays.h"
#include "game/combat/WolfTestKit.h"

using game_testing::WolfTest;

namespace {

class TriggerRelays : public WolfTest {
 protected:
  // A relay's volume at the origin and a body that walks in, stays two steps and walks out.
  template <class Relay>
  Relay& MakeRelay() {
    auto& o = Make("relay");
    Volume(o);
    relay_ = &o;
    return o.template AddComponent<Relay>();
  }
  void RemoveRelay() {
    world().Destroy(*relay_);
    runner().Frame();
  }
  void PassThrough(const std::string& tag) {
    auto& body = Body("body", tag, {20, 0, 0});
    runner().Frame();
    body.transform().SetPosition({});
    runner().Frames(3);  // enter, stay, stay
    body.transform().SetPosition({20, 0, 0});
    runner().Frame();
    world().Destroy(body);
    runner().Frame();
  }

 private:
  engine::GameObject* relay_ = nullptr;
};

// Each relay's tag and hook: how often a body with the right tag runs the list when it walks in
// and stays two steps (enter relays once, stay relays on each of the two stays), and never for others.
TEST_F(TriggerRelays, RunTheirListOnlyForTheirTag) {
  struct Case {
    const char* relay;
    const char* tag;
    int runs;
    std::function<engine::ActionList&()> make;
  };
  const Case cases[] = {
      {"PlayerTrigger", "Player", 1,
       [this]() -> engine::ActionList& { return MakeRelay<game::PlayerTrigger>().Action; }},
      {"Triggers", "Player", 1,
       [this]() -> engine::ActionList& { return MakeRelay<game::Triggers>().action; }},
      {"EnemyTrigger", "Animal", 1,
       [this]() -> engine::ActionList& { return MakeRelay<game::EnemyTrigger>().Action; }},
      {"HitTrigger", "JawHit", 2,
       [this]() -> engine::ActionList& { return MakeRelay<game::HitTrigger>().action; }},
      {"OpenWorldTrigger", "JawHit", 2,
       [this]() -> engine::ActionList& { return MakeRelay<game::OpenWorldTrigger>().action; }},
  };
  Story();
  gm().Attack(true);
  OpenWorld().Attack(true);
  for (const Case& c : cases) {
    for (const char* tag : {c.tag, "Untagged", "Hit"}) {
      SCOPED_TRACE(std::string(c.relay) + " with " + tag);
      int runs = 0;
      c.make().AddListener([&] { ++runs; });
      PassThrough(tag);
      RemoveRelay();
      EXPECT_EQ(runs, std::string(tag) == c.tag ? c.runs : 0);
    }
  }
  EXPECT_TRUE(log().Contains("Triggered"));
}

TEST_F(TriggerRelays, BiteRelaysNeedTheAttackButtonOfTheirScene) {
  Story();
  auto& world = OpenWorld();
  int story = 0, open = 0;
  MakeRelay<game::HitTrigger>().action.AddListener([&] { ++story; });
  MakeRelay<game::OpenWorldTrigger>().action.AddListener([&] { ++open; });

  PassThrough("JawHit");  // both buttons released
  EXPECT_EQ(story + open, 0);
  world.Attack(true);  // the open world's button does not bite in the story scene, and back
  PassThrough("JawHit");
  EXPECT_EQ(story, 0);
  EXPECT_EQ(open, 2);
  world.Attack(false);
  gm().Attack(true);
  PassThrough("JawHit");
  EXPECT_EQ(story, 2);
  EXPECT_EQ(open, 2);
}

TEST_F(TriggerRelays, HitTriggerWithoutASessionDoesNothing) {
  int runs = 0;
  MakeRelay<game::HitTrigger>().action.AddListener([&] { ++runs; });
  PassThrough("JawHit");
  EXPECT_EQ(runs, 0);
}

TEST_F(TriggerRelays, DamageTriggerSetsDamageWhileAHitStaysAndNeverResetsIt) {
  auto& relay = MakeRelay<game::DamageTrigger>();
  relay.animator = &Make("enemy").AddComponent<engine::Animator>();
  relay.animator->SetBool("Damage", true);
  runner().Frame();
  EXPECT_FALSE(relay.animator->GetBool("Damage"));  // cleared when the relay starts

  PassThrough("JawHit");
  EXPECT_FALSE(relay.animator->GetBool("Damage"));
  PassThrough("Hit");
  EXPECT_TRUE(relay.animator->GetBool("Damage"));
  runner().Frames(5);
  EXPECT_TRUE(relay.animator->GetBool("Damage"));
}

}  // namespace
