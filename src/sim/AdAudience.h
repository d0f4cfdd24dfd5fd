#pragma once

#include <functional>
#include <string>

#include "sim/AdLedger.h"
#include "sim/SimProfile.h"

namespace sim {

// A full-screen ad that has come up, as the one in front of it sees it.
struct ScreenAd {
  AdLedger::Network network = AdLedger::Network::AdMob;
  AdLedger::Format format = AdLedger::Format::Interstitial;
  double seconds = 0;  // the ad's length, as the profile gives it
  bool rewarded = false;
};

// Someone in front of the simulated networks' full-screen ads. When a network has one, that person
// decides how each shown ad ends instead of the profile's dice: the network reports exactly what
// they did. Everything here runs on the main loop.
class AdAudience {
 public:
  using Tap = std::function<void()>;
  using End = std::function<void(ShowPlan::Outcome)>;

  virtual ~AdAudience() = default;
  // The ad's activity has come up. `tap` reports a click on the ad; `end` closes it, once: watched to
  // its end, closed early (no reward) or tapped (watched, with a visit to the advertiser's page).
  virtual void Opened(const ScreenAd& ad, Tap tap, End end) = 0;
};

}  // namespace sim
