#include "serve/PersonInput.h"

#include <cmath>

#include "engine/Button.h"
#include "engine/GameObject.h"
#include "scenes/PlayDirectory.h"
#include "scenes/standins/AnimalController.h"
#include "scenes/standins/HoldButton.h"
#include "scenes/standins/Joystick.h"
#include "serve/AdScreen.h"
#include "serve/PanelView.h"

namespace serve {

void PersonInput::Stick(float x, float y) {
  if (!std::isfinite(x) || !std::isfinite(y)) return;
  const float length = std::sqrt(x * x + y * y);
  if (length > 1) x /= length, y /= length;
  std::lock_guard lock(mutex_);
  pending_.stick = std::pair{x, y};
}

void PersonInput::Attack(bool held) {
  std::lock_guard lock(mutex_);
  pending_.attack = held;
}

void PersonInput::Press(std::string id) {
  std::lock_guard lock(mutex_);
  pending_.presses.push_back(std::move(id));
}

void PersonInput::PressKey(Key key) {
  std::lock_guard lock(mutex_);
  pending_.keys.push_back(key);
}

void PersonInput::Ad(AdAction action) {
  std::lock_guard lock(mutex_);
  pending_.ads.push_back(action);
}

void PersonInput::LetGo() {
  std::lock_guard lock(mutex_);
  pending_.stick = std::pair{0.0f, 0.0f};
  pending_.attack = false;
}

void PersonInput::Apply(AdScreen& ads) {
  Pending now;
  {
    std::lock_guard lock(mutex_);
    std::swap(now, pending_);
  }
  for (AdAction a : now.ads) a == AdAction::Tap ? ads.TapAd() : (void)ads.CloseAd();
  scenes::PlayDirectory* d = scenes::PlayDirectory::Current.get();
  if (!d) return;
  if (now.stick) {
    if (scenes::Joystick* j = d->joystick.get()) {
      if (now.stick->first == 0 && now.stick->second == 0) {
        j->Release();
      } else {
        // The page shows the map north up: the person's finger turns with the camera, as a
        // player's thumb does on the phone, so that up on the map is up for the wolf.
        const float yaw = d->camera ? d->camera->defaultAngle() : 0;
        j->Drag(scenes::AnimalController::GroundToStick({now.stick->first, 0, now.stick->second}, yaw));
      }
    }
  }
  if (now.attack)
    if (scenes::HoldButton* a = d->attack.get()) *now.attack ? (void)a->Hold() : a->Let();
  if (ads.up()) return;  // the ad covers the panels: taps behind it reach nothing
  const engine::World& world = d->gameObject().world();
  for (const std::string& id : now.presses)
    if (engine::Button* b = PanelView::Find(world, id)) b->Press();
  for (Key k : now.keys)
    if (engine::Button* b = k == Key::Main ? PanelView::Main(world) : PanelView::Back(world)) b->Press();
}

}  // namespace serve
