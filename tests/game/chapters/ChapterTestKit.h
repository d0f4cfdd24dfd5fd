#pragma once

#include <optional>
#include <string>

#include "engine/GameObject.h"
#include "engine/PlayableDirector.h"
#include "engine/Quaternion.h"
#include "engine/Transform.h"
#include "game/StoryScene.h"
#include "game/combat/WolfTestKit.h"
#include "game/flow/GameManager.h"
#include "game/navigation/OpenWorldArrow.h"

namespace game_testing {

// A story scene on one chapter whose script sits on the chapter's root, as the scenes put it. The
// session's howl button and arrow start shown, its joystick hidden; nothing runs until `Begin`.
class ChapterTest : public WolfTest {
 protected:
  template <class Script>
  Script& Chapter(int chapter) {
    MakeAdService();
    game::SavedKeys::SelectedLevel.Set(prefs(), chapter);
    scene_.emplace(world());
    session().HowlBtn = &Make("HowlBtn");
    session().Arrow = &Make("GuidanceArrow");
    session().JoyStick = &Hidden("JoyStick");
    root_ = session().Chapters[static_cast<std::size_t>(chapter - 1)].get();
    return root_->AddComponent<Script>();
  }
  // The session's first frame: it shows the chapter root, whose script starts.
  void Begin() { runner().Frame(); }

  game::GameManager& session() { return *scene_->gm; }
  engine::GameObject& root() { return *root_; }

  // A place of the scene at `at`, turned `yaw` degrees.
  engine::Transform& Place(const std::string& name, engine::Vector3 at, float yaw = 0) {
    auto& t = Make(name).transform();
    t.SetPosition(at);
    t.SetRotation(engine::Quaternion::Euler(0, yaw, 0));
    return t;
  }
  // A hidden cut-scene of `seconds`, returning its player.
  engine::PlayableDirector& CutScene(engine::Ref<engine::GameObject>& object, double seconds) {
    object = &Hidden("Timeline");
    auto& director = object->AddComponent<engine::PlayableDirector>();
    director.SetDuration(seconds);
    return director;
  }
  // A hidden target arrow: the chapter shows it, and it becomes the one pointed.
  engine::GameObject& TargetArrow() {
    auto& o = Hidden("WolfArrow");
    o.AddComponent<game::OpenWorldArrow>();
    return o;
  }
  static engine::Transform* ArrowTarget() {
    game::OpenWorldArrow* arrow = game::OpenWorldArrow::Instance.get();
    return arrow ? arrow->Target.get() : nullptr;
  }
  double GameTime() { return engine().time().time(); }

 private:
  std::optional<StoryScene> scene_;
  engine::GameObject* root_ = nullptr;
};

}  // namespace game_testing
