#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fleet/figures/FleetFigures.h"
#include "fleet/life/KeyedRandom.h"
#include "fleet/life/PlayerLife.h"
#include "fleet/life/Population.h"

namespace fleet {

// Who one player is: drawn once, before the first session, from the population.
struct PlayerTraits {
  int tier = 0;
  int memoryMb = 4096;
  double pace = 1, skill = 1;
  double takeRewarded = 0, watchToEnd = 1, tapAds = 0, buyLooks = 0;
  std::int64_t installMs = 0;  // since the run's start
};

// One session to play: when, for how long, under which connection.
struct SessionPlan {
  std::int64_t key = 0;  // the session's key for draws: day * 64 + its number in the day
  int day = 0;
  int calendarDay = 0;
  int number = 0;            // 1 for the player's first session of their life
  std::int64_t startMs = 0;  // since the run's start
  std::int64_t lengthMs = 0;
  bool offline = false;
};

// What a played session gives back besides its row.
struct SessionOutcome {
  SessionRow row;                // the player fills the ad and experience figures; the life fills the times
  std::vector<int> chaptersWon;  // chapters (1-10) won in the session
  std::vector<std::string> eventsFired;  // names of the revenue threshold events sent
  // What happened, line by line, for a person following one player (filled only when asked).
  std::vector<std::string> detail;
};

// Plays one session of one player's life: in a fleet, a whole launch of the real game and SDK.
class SessionPlayer {
 public:
  virtual ~SessionPlayer() = default;
  virtual SessionOutcome Play(const SessionPlan& plan, const PlayerTraits& traits,
                              const KeyedRandom& random) = 0;
};

// A player's life over the run: the install, then day after day whether they come back, how many
// sessions they play and when, each one played by `SessionPlayer`. Every draw is keyed by the
// player and the day, so a change of configuration that changes one day's ads shifts no draw of
// another day.
class Life {
 public:
  Life(const Population& population, const FleetSettings& settings, std::uint64_t player);

  [[nodiscard]] const PlayerTraits& traits() const { return traits_; }
  // The sessions of day n, given whether the player came back; for tools that show a life.
  [[nodiscard]] std::vector<SessionPlan> DayPlan(int day, int firstNumber) const;
  // Whether the player comes back on day n (n >= 1) after `fullScreenAds` on their last active day.
  [[nodiscard]] bool Returns(int day, int fullScreenAds) const;
  // The work the life is expected to take, from the draws that need no play: the milliseconds of the
  // sessions it would play if no ad ever kept the player away (every return drawn without fatigue).
  // Orders and splits the work of a fleet; no figure depends on it.
  [[nodiscard]] std::int64_t ExpectedWorkMs() const;

  PlayerRow Live(SessionPlayer& player);

 private:
  [[nodiscard]] PlayerTraits DrawTraits() const;
  [[nodiscard]] int SessionsOn(int day) const;
  [[nodiscard]] std::int64_t StartWithinDay(int day, int k) const;

  const Population& population_;
  FleetSettings settings_;
  KeyedRandom random_;
  PlayerTraits traits_;
};

}  // namespace fleet
