#pragma once

#include <string>

#include "fleet/life/Life.h"

namespace fleet {

// Plays sessions through another player and writes one player's life session by session: when,
// how long, the chapters, the ads by format and outcome, and the revenue.
class LifeDetail final : public SessionPlayer {
 public:
  explicit LifeDetail(SessionPlayer& inner) : inner_(inner) {}
  SessionOutcome Play(const SessionPlan& plan, const PlayerTraits& traits,
                      const KeyedRandom& random) override;
  [[nodiscard]] const std::string& text() const { return text_; }

  // The player's traits as one line.
  [[nodiscard]] static std::string Describe(std::uint64_t player, const PlayerTraits& traits,
                                            const Population& p);

 private:
  SessionPlayer& inner_;
  std::string text_;
};

}  // namespace fleet
