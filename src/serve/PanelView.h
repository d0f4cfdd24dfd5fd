#pragma once

#include <string>

namespace engine {
class Button;
class World;
}  // namespace engine

namespace serve {

// The panels on screen as the page shows them, built from the scene's own UI components: every shown
// button grouped under its panel (the button's parent), with its text, role and whether it takes a
// tap, and the panel's shown labels; the chapter selection tells its chapter and lock; the coins and
// the latest toast. One line of the stream ({"k":"ui",...}).
class PanelView {
 public:
  // The line for the screen of the moment.
  [[nodiscard]] static std::string Line(const engine::World& world, const std::string& toast);

  // The shown button with page id `id` ("Panel/Button"), or null.
  [[nodiscard]] static engine::Button* Find(const engine::World& world, const std::string& id);
  // What Enter presses (the panel's main button: continue, next, resume, replay) and what Escape
  // presses (back: decline, home, pause); null when no such button is shown.
  [[nodiscard]] static engine::Button* Main(const engine::World& world);
  [[nodiscard]] static engine::Button* Back(const engine::World& world);

  // "Panel/Button".
  [[nodiscard]] static std::string IdOf(const engine::Button& button);
};

}  // namespace serve
