#pragma once

#include <functional>
#include <string>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/Vector3.h"
#include "game/camera/FollowCamera.h"
#include "game/flow/GameManager.h"
#include "scenes/SceneKit.h"

namespace scenes::story {

// What the chapter builders share: the session and its objects, both wolves and the templates.
struct StoryParts {
  SceneKit& kit;
  game::GameManager& session;
  engine::GameObject& cub;
  engine::GameObject& adult;
  game::FollowCamera& camera;
  engine::GameObject& hitEffect;

  // A chapter root, hidden until the session shows it.
  [[nodiscard]] engine::GameObject& Root(int chapter) const;
  // A message panel with one button that closes it (and runs `also`, when given).
  engine::GameObject& MessagePanel(engine::GameObject& parent, const std::string& name,
                                   std::function<void()> also = {}) const;
  // A start panel: closing it also brings the controls back.
  engine::GameObject& StartPanel(engine::GameObject& parent, const std::string& name,
                                 std::function<void()> also = {}) const;
  // A pick-up coin of the chapter (a trigger that pays one coin and goes).
  void Coin(engine::GameObject& parent, engine::Vector3 at) const;
  // A place the player is meant to reach, with the relay that acts there.
  engine::GameObject& GoalZone(engine::GameObject& parent, const std::string& name, engine::Vector3 at,
                               float radius, int order, std::function<void()> reached) const;
  void ShowControls() const;
};

engine::GameObject& BuildChapter1(const StoryParts& parts);
engine::GameObject& BuildChapter2(const StoryParts& parts);
engine::GameObject& BuildChapter3(const StoryParts& parts);
engine::GameObject& BuildChapter4(const StoryParts& parts);
engine::GameObject& BuildChapter5(const StoryParts& parts);
engine::GameObject& BuildChapter6(const StoryParts& parts);
engine::GameObject& BuildChapter7(const StoryParts& parts);
engine::GameObject& BuildChapter8(const StoryParts& parts);
engine::GameObject& BuildChapter9(const StoryParts& parts);
engine::GameObject& BuildChapter10(const StoryParts& parts);

}  // namespace scenes::story
