#pragma once

#include "engine/Animator.h"
#include "engine/AudioSource.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Ref.h"

namespace game {

// The alpha queen: eats the meat brought to her, fills her food bar, offers to fill the rest for a
// rewarded video after the second piece, and completes the chapter once her bar is full.
class FoodForQueen final : public engine::Component {
 public:
  engine::Ref<engine::Animator> AlphaQueenAnimator;
  engine::Ref<engine::Image> progressImage;
  float incrementAmount = 0.1f;
  // The bar's frame, pulsed on each delivery.
  engine::Ref<engine::GameObject> FoodBar;
  engine::Ref<engine::AudioSource> LvlCompletion;
  // Meat pieces delivered.
  int FoodDrop = 0;
  // Offers to fill the queen's bar for a rewarded video.
  engine::Ref<engine::GameObject> HealthCompletionPanel;

  // Rewarded video whose reward completes the chapter.
  void HealthComplete();
  // Completes the chapter; only the first call does anything.
  void LvlComplete();

 protected:
  void Start() override;
  /// A body entering the queen's volume: meat is eaten; once the bar is full, the first entry of
  /// any body completes the chapter 6 seconds later.
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  void Eat(engine::GameObject& meat);

  bool completionDue_ = false;  // the full bar's completion is scheduled
  bool completed_ = false;
};

}  // namespace game
