#pragma once

#include <functional>
#include <string>

#include "engine/Button.h"
#include "engine/Collider.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/PlayableDirector.h"
#include "engine/Text.h"
#include "engine/Vector3.h"
#include "scenes/PlayDirectory.h"

namespace scenes {

// The few moves every scene builder makes: objects at a place, hidden panels, buttons bound to an
// operation and listed for the player with what they do, labels, bars, trigger volumes and
// cut-scenes.
class SceneKit {
 public:
  explicit SceneKit(engine::Engine& engine);

  [[nodiscard]] engine::Engine& engine() const { return engine_; }
  [[nodiscard]] PlayDirectory& directory() const { return directory_; }

  engine::GameObject& Make(const std::string& name, engine::GameObject* parent = nullptr,
                           engine::Vector3 at = {}, bool shown = true);
  // A hidden panel (or any object that starts hidden).
  engine::GameObject& Hidden(const std::string& name, engine::GameObject* parent = nullptr,
                             engine::Vector3 at = {}) {
    return Make(name, parent, at, false);
  }
  engine::Button& AddButton(engine::GameObject& parent, const std::string& name, std::function<void()> click,
                            Role role = Role::Other);
  engine::Text& Label(engine::GameObject& parent, const std::string& name, const std::string& text = {});
  engine::Image& Bar(engine::GameObject& parent, const std::string& name, float fill = 1);
  // A trigger volume on `object`, tagged when `tag` is given.
  engine::SphereCollider& Zone(engine::GameObject& object, float radius);
  engine::PlayableDirector& CutScene(engine::GameObject& parent, const std::string& name, double seconds);
  // A place: an empty object whose transform the scripts read.
  engine::Transform& Place(const std::string& name, engine::GameObject& parent, engine::Vector3 at,
                           float yawDegrees = 0);

 private:
  engine::Engine& engine_;
  PlayDirectory& directory_;
};

}  // namespace scenes
