#pragma once

#include <cstdint>

namespace fleet {

// What a draw is for. Each purpose has its own stream of draws, so adding a draw of one purpose never
// shifts the draws of another; append new purposes at the end, never renumber.
enum class Purpose : std::uint32_t {
  Install,      // the moment of install
  Tier,         // the player's country tier
  Device,       // memory and other device traits
  Traits,       // pace, skill and behaviour rates
  Return,       // whether the player comes back on a day
  Sessions,     // how many sessions on a day
  SessionTime,  // when in the day a session starts
  SessionLength,
  Connection,   // offline sessions and drops
  NetworkSeed,  // the seed of the simulated networks for a session
  WorldSeed,    // the seed of the engine's own random draws for a session
  Behaviour,    // the autopilot's choices within a session
};

// A counter-based generator: every draw is a pure function of (run seed, player, session, purpose,
// k) through a 64-bit mix, so a draw never depends on how many draws came before it. Session -1
// stands for the player's life as a whole (draws made before any session).
class KeyedRandom {
 public:
  KeyedRandom(std::uint64_t runSeed, std::uint64_t player) : runSeed_(runSeed), player_(player) {}

  [[nodiscard]] std::uint64_t Bits(std::int64_t session, Purpose purpose, std::uint64_t k = 0) const;
  // The draws of one session and purpose for k = 0, 1, ...: Bits(session, purpose, k) without mixing
  // again, for every draw, what they have in common.
  struct Stream {
    std::uint64_t key = 0;
    [[nodiscard]] std::uint64_t Bits(std::uint64_t k) const { return Mix(key ^ k); }
  };
  [[nodiscard]] Stream StreamOf(std::int64_t session, Purpose purpose) const;
  // Uniform in [0, 1).
  [[nodiscard]] double Uniform(std::int64_t session, Purpose purpose, std::uint64_t k = 0) const;
  [[nodiscard]] bool Chance(double share, std::int64_t session, Purpose purpose, std::uint64_t k = 0) const {
    return Uniform(session, purpose, k) < share;
  }
  // Standard normal, by the inverse of its distribution function.
  [[nodiscard]] double Normal(std::int64_t session, Purpose purpose, std::uint64_t k = 0) const;
  // A 32-bit seed for a generator of the engine or the simulated services.
  [[nodiscard]] std::uint32_t Seed(std::int64_t session, Purpose purpose) const {
    return static_cast<std::uint32_t>(Bits(session, purpose) >> 32);
  }

  [[nodiscard]] std::uint64_t player() const { return player_; }
  [[nodiscard]] std::uint64_t runSeed() const { return runSeed_; }

  // The mix: a bijection of 64-bit words with good avalanche (the finaliser of splitmix64).
  [[nodiscard]] static std::uint64_t Mix(std::uint64_t x);

 private:
  std::uint64_t runSeed_;
  std::uint64_t player_;
};

}  // namespace fleet
