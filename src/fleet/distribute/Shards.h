#pragma once

#include <cstdint>
#include <string_view>

namespace fleet {

// Shard I of N: the I-th of N contiguous blocks of a fleet's players (1 <= I <= N).
struct Shard {
  int index = 1;
  int count = 1;
  bool operator==(const Shard&) const = default;
};

inline constexpr int kMaxShards = 100000;

// Reads "I/N" (1 <= I <= N <= kMaxShards). Throws std::invalid_argument with a one-line message.
[[nodiscard]] Shard ParseShard(std::string_view text);

// Players [first, first + count).
struct PlayerBlock {
  std::uint64_t first = 0;
  std::uint64_t count = 0;
  bool operator==(const PlayerBlock&) const = default;
};

// The players of shard `shard` of a fleet of `players`: from floor(players (I-1) / N) to
// floor(players I / N), so the blocks depend on nothing but the two numbers, cover every player once,
// and differ in size by at most one.
[[nodiscard]] PlayerBlock BlockOf(std::uint64_t players, const Shard& shard);

}  // namespace fleet
