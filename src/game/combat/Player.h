#pragma once

#include "engine/Component.h"
#include "engine/Image.h"
#include "engine/Ref.h"

namespace game {

// The game's layer on the wolf the player steers: its health bar and the low-health offer.
class Player final : public engine::Component {
 public:
  static engine::Ref<Player> instance;
  static void ResetInstance() { instance.reset(); }

  // The health bar; its fill (0..1) is the wolf's health.
  engine::Ref<engine::Image> progressImage;
  // The low-health panel has been shown since the last refill.
  bool HealthWithAdPanelShown = false;

 protected:
  void Awake() override { instance = this; }
};

}  // namespace game
