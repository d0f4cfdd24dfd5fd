#include "fleet/life/Economics.h"

namespace fleet {

namespace {

// eCPM (US dollars) of a tier multiplier of 1: about the global average of each format.
struct FormatEconomics {
  double ecpm, fill, latency, duration;
  double refresh = 0;  // banners refresh while on screen
};
constexpr FormatEconomics kInterstitial{4.0, 0.92, 2.0, 15};
constexpr FormatEconomics kRewarded{12.0, 0.90, 3.0, 30};
constexpr FormatEconomics kRewardedInterstitial{9.0, 0.85, 3.0, 20};
constexpr FormatEconomics kAppOpen{2.5, 0.85, 2.0, 8};
constexpr FormatEconomics kMRec{1.0, 0.90, 1.5, 15, 30};
constexpr FormatEconomics kBanner{0.5, 0.95, 1.0, 15, 30};

void Apply(sim::FormatProfile& f, const FormatEconomics& e, double networkFill) {
  f.ecpm = e.ecpm;
  f.fill = e.fill * networkFill;
  f.latency = e.latency;
  f.duration = e.duration;
  f.refresh = e.refresh;
}

void Apply(sim::NetworkProfile& n, double networkFill) {
  Apply(n.interstitial, kInterstitial, networkFill);
  Apply(n.rewarded, kRewarded, networkFill);
  Apply(n.rewardedInterstitial, kRewardedInterstitial, networkFill);
  Apply(n.appOpen, kAppOpen, networkFill);
  Apply(n.mrec, kMRec, networkFill);
  Apply(n.banner, kBanner, networkFill);
}

}  // namespace

sim::SimProfile DefaultEconomics() {
  sim::SimProfile p;
  Apply(p.max, 1.0);  // mediation fills a little more often than a single network
  Apply(p.admob, 0.95);
  return p;
}

}  // namespace fleet
