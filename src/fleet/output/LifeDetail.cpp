/*
 * Wraps another SessionPlayer and keeps a readable log of what it played. Play hands the session
 * to the inner player, adds a heading line and indented details to text_, and returns the outcome
 * unchanged, so the log follows the order of the calls.
 */
#include "fleet/output/LifeDetail.h"

#include <fmt/core.h>

namespace fleet {

namespace {

// Banners and medium rectangles, by their places in kFormatNames.
constexpr int kBannerFormats[] = {4, 5};

// Counts days from 0 and drops the seconds. 90,061,000 ms is 1501 minutes, which gives day 1,
// 01:01.
std::string Clock(std::int64_t ms) {
  const std::int64_t minutes = ms / 60000;
  return fmt::format("day {:>2} {:02}:{:02}", minutes / 1440, minutes / 60 % 24, minutes % 60);
}

}  // namespace

std::string LifeDetail::Describe(std::uint64_t player, const PlayerTraits& t, const Population& p) {
  return fmt::format(
      "player {}: {}, {} MB, installs {}; pace x{:.2f}, skill {:.2f}, takes rewarded {:.0f}%, watches to "
      "the end "
      "{:.0f}%, taps {:.1f}%, buys looks {:.0f}%\n",
      player, p.tiers[static_cast<std::size_t>(t.tier)].name, t.memoryMb, Clock(t.installMs), t.pace, t.skill,
      100 * t.takeRewarded, 100 * t.watchToEnd, 100 * t.tapAds, 100 * t.buyLooks);
}

SessionOutcome LifeDetail::Play(const SessionPlan& plan, const PlayerTraits& traits,
                                const KeyedRandom& random) {
  // The session is played before anything is logged, so if the inner player throws, text_ gains no
  // half-written entry.
  SessionOutcome out = inner_.Play(plan, traits, random);
  const SessionRow& r = out.row;
  int banners = 0;
  for (int format : kBannerFormats) banners += r.ImpressionsOf(format);
  const std::string shown =
      fmt::format("{} full-screen ad{}", r.fullScreen, r.fullScreen == 1 ? "" : "s") +
      (banners > 0 ? fmt::format(", {} banner{}", banners, banners == 1 ? "" : "s") : "");
  // Revenue() is in millionths of a dollar, hence the division by 1e6; a row of 2500 prints as
  // $0.0025.
  text_ += fmt::format("session {:>3}  {} (player day {})  {:>5.1f} min{}  {}  ${:.4f}\n", plan.number,
                       Clock(plan.startMs), plan.day, static_cast<double>(r.lengthMs) / 60000.0,
                       plan.offline ? "  offline" : "", shown, static_cast<double>(r.Revenue()) / 1e6);
  for (const std::string& line : out.detail) text_ += "    " + line + "\n";
  for (const std::string& name : out.eventsFired) text_ += "    event " + name + "\n";
  return out;
}

}  // namespace fleet
