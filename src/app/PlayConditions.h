#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Routine.h"

namespace app {

// A stretch of the run: from `at` seconds of real (unscaled) time, for `seconds`.
struct Stretch {
  double at = 0;
  double seconds = 0;
  // Reads "AT:FOR" (seconds, AT at least 0, FOR above 0); throws std::invalid_argument otherwise.
  static Stretch Parse(const std::string& option, const std::string& text);
};

// What `howl play` does to the device during the run, as a player's phone would: the connection
// drops for a while, the app goes to the background and comes back. When the connection is back
// and the SDK's no-internet dialog is up, the player taps Retry. Lives on an object kept across
// scene loads; counts real time, so a slowed game does not stretch the stretches, and the
// stretches keep their times while the app stands still (under an ad, or away).
class PlayConditions final : public engine::Component {
 public:
  std::optional<Stretch> networkDrop;
  std::optional<Stretch> background;

  // The drops and absences that happened so far, in words ("connection dropped at 20.0 s for 10.0 s").
  [[nodiscard]] std::vector<std::string> happened() const;

 protected:
  void Start() override;
  void Update(float deltaTime) override;

 private:
  // Begins `change` at the stretch's start and ends it at its end, in real time.
  static engine::Routine Live(PlayConditions& self, Stretch stretch, void (PlayConditions::*change)(bool));
  void Drop(bool begins);
  void Leave(bool begins);
  void TapRetryIfTheDialogIsUp();
  bool dropped_ = false, dropOver_ = false;
  bool away_ = false, awayOver_ = false;
};

}  // namespace app
