#include "game/hunting/DenCollisionHandler.h"

#include "engine/Collider.h"
#include "game/hunting/FoodBarPulse.h"

namespace game {

void DenCollisionHandler::Start() {
  if (progressImage) progressImage->SetFillAmount(0);
}

void DenCollisionHandler::OnTriggerEnter(engine::Collider& other) {
  engine::Image* bar = progressImage.get();
  if (!bar || !other.gameObject().CompareTag("Meat")) return;
  FeedBar(*bar, incrementAmount, FoodBar);
}

}  // namespace game
