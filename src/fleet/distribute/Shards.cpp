/*
 * Turns a shard's text into checked numbers and those numbers into a range of players. Neither
 * step keeps state, so separate processes given the same text and player count agree on the
 * blocks.
 */
#include "fleet/distribute/Shards.h"

#include <fmt/core.h>

#include <charconv>
#include <stdexcept>
#include <string>

namespace fleet {

namespace {

// A whole decimal number and nothing else, or -1.
long long Whole(std::string_view text) {
  long long value = -1;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Requiring the parse to end at the last character rejects "8x" and "8/1"; a number too large
  // for long long sets error and also gives -1.
  return error == std::errc() && end == text.data() + text.size() && !text.empty() ? value : -1;
}

}  // namespace

Shard ParseShard(std::string_view text) {
  const auto slash = text.find('/');
  const long long index = slash == std::string_view::npos ? -1 : Whole(text.substr(0, slash));
  const long long count = slash == std::string_view::npos ? -1 : Whole(text.substr(slash + 1));
  if (index < 0 || count < 0)
    throw std::invalid_argument(fmt::format("--shard {}: expected I/N, for example 2/8", std::string(text)));
  // The count is checked before the index because the index's upper limit, and its message, depend
  // on it.
  if (count < 1 || count > kMaxShards)
    throw std::invalid_argument(
        fmt::format("--shard {}: the number of shards must be from 1 to {}", std::string(text), kMaxShards));
  if (index < 1 || index > count)
    throw std::invalid_argument(
        fmt::format("--shard {}: the shard must be from 1 to {}", std::string(text), count));
  return {static_cast<int>(index), static_cast<int>(count)};
}

PlayerBlock BlockOf(std::uint64_t players, const Shard& shard) {
  // floor(players k / N) without the product: players = q N + r, so it is q k + floor(r k / N).
  const auto n = static_cast<std::uint64_t>(shard.count);
  const std::uint64_t q = players / n, r = players % n;
  // For 10 players in 4 shards, q = 2 and r = 2, so the starts are 0, 2, 5, 7 and 10 and the
  // blocks hold 2, 3, 2 and 3.
  auto start = [&](std::uint64_t k) { return q * k + r * k / n; };
  const auto i = static_cast<std::uint64_t>(shard.index);
  return {start(i - 1), start(i) - start(i - 1)};
}

}  // namespace fleet
