#pragma once

#include <string>

#include "sim/AdAudience.h"

namespace engine {
class Engine;
}
namespace sim {
struct Simulation;
}

namespace serve {

// The person in front of the simulated networks' full-screen ads: the ad on screen with its
// countdown, which ends by itself at the end of the ad's length (watched to the end, or tapped when
// the person clicked it) or when the person closes it, which the format allows early (rewarded
// formats at once, giving up the reward; interstitials after a few seconds; app-open ads at once).
// Also tells the page which banners and medium rectangles are up, where, and how large.
class AdScreen final : public sim::AdAudience {
 public:
  static constexpr double kInterstitialCloseAfter = 5;  // seconds

  AdScreen(engine::Engine& engine, const sim::Simulation& simulation);
  ~AdScreen() override;
  AdScreen(const AdScreen&) = delete;
  AdScreen& operator=(const AdScreen&) = delete;

  void Opened(const sim::ScreenAd& ad, Tap tap, End end) override;

  // On the game's loop: ends the ad whose time is up.
  void Tick();
  void TapAd();
  // Closes the ad when its format allows it now; returns whether it closed.
  bool CloseAd();
  // The person puts the phone down: an ad on screen ends now, closed early.
  void Leave();

  [[nodiscard]] bool up() const { return up_; }
  // {"k":"fs",...}: the full-screen ad on screen (format, network, seconds left, whether it can be
  // closed now, rewarded, tapped), or {"k":"fs","up":0}.
  [[nodiscard]] std::string Line() const;
  // {"k":"bn","on":[...]}: the banners and medium rectangles on screen.
  [[nodiscard]] std::string BannerLine() const;

 private:
  [[nodiscard]] double now() const;
  [[nodiscard]] double left() const;
  [[nodiscard]] bool closable() const;
  void Finish(sim::ShowPlan::Outcome outcome);

  engine::Engine& engine_;
  const sim::Simulation& simulation_;
  bool up_ = false;
  sim::ScreenAd ad_;
  double openedAt_ = 0;
  bool tapped_ = false;
  Tap tap_;
  End end_;
};

}  // namespace serve
