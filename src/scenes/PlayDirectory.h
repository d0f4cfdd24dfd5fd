#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "engine/Button.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/Text.h"
#include "engine/Transform.h"
#include "game/camera/FollowCamera.h"

namespace game {
class PreyBase;
class FoodForQueen;
class LevelSelection;
class WolfSelection;
}  // namespace game

namespace scenes {

class EnemyAnimal;
class Goal;
class Danger;
class HoldButton;
class Joystick;

// What a button on a panel does for the one who presses it, so that a player who reads the screen
// knows which to press.
enum class Role {
  Continue,  // closes a message or start panel and plays on
  Offer,     // a rewarded video for something (double coins, a refill, a paid completion)
  Decline,   // closes an offer without taking it
  Next,      // the next chapter
  Home,      // back to the menu
  Replay,    // the same chapter or visit again
  Resume,
  Pause,
  Skip,  // a rewarded skip of the chapter; a player who means to play never takes it
  Other,
  Count,
};

struct PanelButton {
  engine::Ref<engine::Button> button;
  Role role;
};

// The screen and the world as a player sees them, kept by each scene for whoever plays it: the
// buttons and what they do, the touch controls, the wolves, and the things to hunt, fight, pick up
// and reach. The scene builders fill it; it decides nothing.
class PlayDirectory final : public engine::Component {
 public:
  static thread_local engine::Ref<PlayDirectory> Current;
  static void ResetInstance() { Current.reset(); }

  std::vector<PanelButton> buttons;
  engine::Ref<Joystick> joystick;
  engine::Ref<HoldButton> attack, sprint;
  engine::Ref<engine::Button> jump;
  engine::Ref<game::FollowCamera> camera;
  // The player's animals; the one shown is the one steered.
  std::vector<engine::Ref<engine::Transform>> wolves;

  std::vector<engine::Ref<game::PreyBase>> prey;
  std::vector<engine::Ref<EnemyAnimal>> enemies;
  std::vector<engine::Ref<Goal>> goals;
  std::vector<engine::Ref<Danger>> dangers;
  // Coins lying about (each a trigger that pays when the wolf runs through).
  std::vector<engine::Ref<engine::Transform>> coins;
  // Where meat is brought: the queen of the feeding chapter, the den of the open world.
  engine::Ref<game::FoodForQueen> queen;
  engine::Ref<engine::Transform> den;

  // The menu's screens.
  engine::Ref<game::LevelSelection> levels;
  engine::Ref<engine::Button> openWorld;
  engine::Ref<game::WolfSelection> customisation;
  engine::Ref<engine::GameObject> customisationPanel;
  engine::Ref<engine::Button> skinNext, skinBuy, skinBuyWithAd, glowBuy, glowBuyWithAd, confirm,
      closeCustomisation;
  std::vector<engine::Ref<engine::Button>> glowButtons;

  // The story session's win-panel total, read when the panel is left.
  engine::Ref<engine::Text> paidLabel;
  // The story's rate-us panel and its star buttons, one star to five.
  engine::Ref<engine::GameObject> rateUs;
  std::vector<engine::Ref<engine::Button>> rateStars;

  // The wolf being steered: the first shown one.
  [[nodiscard]] engine::Transform* wolf() const;
  void Add(engine::Button& button, Role role) {
    buttons.push_back({&button, role});
    byRole_[static_cast<std::size_t>(role)].push_back({&button, role});
  }
  // The buttons of one role, in the order they were added.
  [[nodiscard]] const std::vector<PanelButton>& ButtonsFor(Role role) const {
    return byRole_[static_cast<std::size_t>(role)];
  }

 protected:
  void Awake() override { Current = this; }

 private:
  std::array<std::vector<PanelButton>, static_cast<std::size_t>(Role::Count)> byRole_;
};

}  // namespace scenes
