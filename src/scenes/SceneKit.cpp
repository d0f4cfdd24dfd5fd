#include "scenes/SceneKit.h"

#include "engine/Quaternion.h"

namespace scenes {

namespace {
engine::GameObject& DirectoryObject(engine::Engine& engine) {
  return engine.world().CreateGameObject("PlayDirectory");
}
}  // namespace

SceneKit::SceneKit(engine::Engine& engine)
    : engine_(engine), directory_(DirectoryObject(engine).AddComponent<PlayDirectory>()) {}

engine::GameObject& SceneKit::Make(const std::string& name, engine::GameObject* parent, engine::Vector3 at,
                                   bool shown) {
  engine::GameObject& object =
      engine_.world().CreateGameObject(name, parent ? &parent->transform() : nullptr);
  object.transform().SetLocalPosition(at);
  if (!shown) object.SetActive(false);
  return object;
}

engine::Button& SceneKit::AddButton(engine::GameObject& parent, const std::string& name,
                                    std::function<void()> click, Role role) {
  engine::Button& button = Make(name, &parent).AddComponent<engine::Button>();
  button.onClick.AddListener(std::move(click));
  directory_.Add(button, role);
  return button;
}

engine::Text& SceneKit::Label(engine::GameObject& parent, const std::string& name, const std::string& text) {
  engine::Text& label = Make(name, &parent).AddComponent<engine::Text>();
  label.SetText(text);
  return label;
}

engine::Image& SceneKit::Bar(engine::GameObject& parent, const std::string& name, float fill) {
  engine::Image& bar = Make(name, &parent).AddComponent<engine::Image>();
  bar.SetFillAmount(fill);
  return bar;
}

engine::SphereCollider& SceneKit::Zone(engine::GameObject& object, float radius) {
  engine::SphereCollider& zone = object.AddComponent<engine::SphereCollider>(radius);
  zone.SetIsTrigger(true);
  return zone;
}

engine::PlayableDirector& SceneKit::CutScene(engine::GameObject& parent, const std::string& name,
                                             double seconds) {
  engine::PlayableDirector& director = Make(name, &parent).AddComponent<engine::PlayableDirector>();
  director.SetDuration(seconds);
  return director;
}

engine::Transform& SceneKit::Place(const std::string& name, engine::GameObject& parent, engine::Vector3 at,
                                   float yawDegrees) {
  engine::GameObject& place = Make(name, &parent, at);
  place.transform().SetLocalRotation(engine::Quaternion::Euler(0, yawDegrees, 0));
  return place.transform();
}

}  // namespace scenes
