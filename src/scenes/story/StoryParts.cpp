#include "scenes/story/StoryParts.h"

#include "game/SceneObjects.h"
#include "game/combat/TriggerRelays.h"
#include "game/flow/FlowHelpers.h"
#include "scenes/standins/Waypoints.h"

namespace scenes::story {

engine::GameObject& StoryParts::Root(int chapter) const {
  return kit.Hidden("Chapter" + std::to_string(chapter));
}

engine::GameObject& StoryParts::MessagePanel(engine::GameObject& parent, const std::string& name,
                                             std::function<void()> also) const {
  engine::GameObject& panel = kit.Hidden(name, &parent);
  engine::Ref<engine::GameObject> self(&panel);
  kit.AddButton(
      panel, "Ok",
      [self, also = std::move(also)] {
        game::SetShown(self, false);
        if (also) also();
      },
      Role::Continue);
  return panel;
}

engine::GameObject& StoryParts::StartPanel(engine::GameObject& parent, const std::string& name,
                                           std::function<void()> also) const {
  engine::Ref<game::GameManager> gm(&session);
  return MessagePanel(parent, name, [gm, also = std::move(also)] {
    if (gm) game::SetShown(gm->MobileCanvas, true);
    if (also) also();
  });
}

void StoryParts::ShowControls() const {
  game::SetShown(session.MobileCanvas, true);
}

void StoryParts::Coin(engine::GameObject& parent, engine::Vector3 at) const {
  engine::GameObject& coin = kit.Make("Coin", &parent, at);
  kit.Zone(coin, 0.8f);
  auto& pay = coin.AddComponent<game::CoinCollection>();
  engine::Ref<game::CoinCollection> payer(&pay);
  engine::Ref<engine::GameObject> self(&coin);
  coin.AddComponent<game::PlayerTrigger>().Action.AddListener([payer, self] {
    if (payer) payer->coins();
    game::SetShown(self, false);
  });
  kit.directory().coins.emplace_back(&coin.transform());
}

engine::GameObject& StoryParts::GoalZone(engine::GameObject& parent, const std::string& name,
                                         engine::Vector3 at, float radius, int order,
                                         std::function<void()> reached) const {
  engine::GameObject& zone = kit.Make(name, &parent, at);
  kit.Zone(zone, radius);
  if (reached) zone.AddComponent<game::Triggers>().action.AddListener(std::move(reached));
  auto& goal = zone.AddComponent<Goal>();
  goal.order = order;
  goal.radius = radius * 0.5f;
  kit.directory().goals.emplace_back(&goal);
  return zone;
}

}  // namespace scenes::story
