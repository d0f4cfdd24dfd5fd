#pragma once

#include <string>

namespace serve {

// The page a person plays on: the map filling the window, the scene's panels as HTML over it, the
// full-screen ad in front of everything, banners and medium rectangles at their places, the SDK's
// latest decision in a corner, and the controls (keyboard; on a touch screen a stick and an attack
// button). It reads its key from its own address and talks only to its own origin. Every text from
// the game reaches the page as textContent, never as markup.
//
// For tests it sets `document.body.dataset.serve` to "live" once the stream has begun and offers
// `window.howlServe` (the wolf's place, the coins, the panels, the ad on screen, whether it plays).
class PlayPage {
 public:
  [[nodiscard]] static std::string Html();
};

}  // namespace serve
