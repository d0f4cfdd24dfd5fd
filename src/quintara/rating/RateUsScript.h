#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"

namespace quintara {

// The game's own rate-us panel on the story win screen: its star buttons light the stars, launch
// the store's review directly and return to the win panel; it uses none of the SDK's switches,
// flags or events.
class RateUsScript : public engine::Component {
 public:
  // Lights stars 0..n, then asks the store for its review.
  void FillStar(int n);
  // Lights stars 0..n and returns to the win panel 0.2 s later.
  void CloseRateUs(int n);
  // Hides the panel and shows the story session's win panel.
  void NoThanks();
  // Requests and launches the store's review; the win panel comes back 0.2 s later regardless.
  void RateUsNativePanel();

  engine::Ref<engine::GameObject> rateUs;
  std::vector<engine::Ref<engine::GameObject>> star;
  // The story session's win panel (`GameManager`'s `WinPanel`), set by the scene.
  engine::Ref<engine::GameObject> WinPanel;

 private:
  void ShowStars(int n);
};

}  // namespace quintara
