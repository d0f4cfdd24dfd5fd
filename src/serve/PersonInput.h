#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace serve {

class AdScreen;

// What the person at the page did since the last frame: the stick, the attack button, buttons
// pressed, the panel keys and the ad's buttons. The page's requests post it from the server's
// threads; the game's loop applies it before a frame, to the same stick, hold button and buttons the
// autopilot uses. Thread-safe.
class PersonInput {
 public:
  enum class Key { Main, Back };
  enum class AdAction { Tap, Close };

  // From the server. The stick is the way to go on the map (x east, y north), clamped to length 1.
  void Stick(float x, float y);
  void Attack(bool held);
  // A button by its id on the page (its panel's name and its own, "Panel/Button").
  void Press(std::string id);
  void PressKey(Key key);
  void Ad(AdAction action);
  // The person left (the page closed): the stick and the attack button let go.
  void LetGo();

  // From the game's loop, before a frame.
  void Apply(AdScreen& ads);

 private:
  struct Pending {
    std::optional<std::pair<float, float>> stick;
    std::optional<bool> attack;
    std::vector<std::string> presses;
    std::vector<Key> keys;
    std::vector<AdAction> ads;
  };

  std::mutex mutex_;
  Pending pending_;
};

}  // namespace serve
