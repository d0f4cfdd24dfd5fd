/*
 * Reads part files and joins their rows into one block of players. MergeParts takes the shard
 * count from the first part and hands over to MergeShards, which checks the parts, sorts them by
 * shard, checks again in that order and then appends the rows arm by arm. The checks come before
 * any rows are moved, so a refusal never leaves a half-built result. ReadPartFiles supplies named
 * parts in the order of its paths, and the names end up in the error messages.
 */
#include "fleet/distribute/PartMerge.h"

#include <fmt/core.h>

#include <algorithm>
#include <atomic>
#include <optional>
#include <stdexcept>
#include <thread>

namespace fleet {

namespace {

// Every part played by the same build, of the same run, split the same way.
void CheckSameRun(const std::vector<NamedPart>& parts) {
  // The first part is the yardstick for the others, so `parts` must not be empty; MergeShards
  // rules that out beforehand.
  const NamedPart& first = parts.front();
  for (const NamedPart& p : parts) {
    if (p.part.commit != first.part.commit)
      throw std::invalid_argument(fmt::format(
          "{} was played by build {} and {} by build {}; the parts of one run come from one build", p.name,
          p.part.commit, first.name, first.part.commit));
    if (const std::string difference = p.part.run.DifferenceFrom(first.part.run); !difference.empty())
      throw std::invalid_argument(
          fmt::format("{} is of another run than {}: {}", p.name, first.name, difference));
    if (p.part.shard.count != first.part.shard.count)
      throw std::invalid_argument(fmt::format("{} is shard {} of {} but {} is shard {} of {}", p.name,
                                              p.part.shard.index, p.part.shard.count, first.name,
                                              first.part.shard.index, first.part.shard.count));
  }
}

// Shards `first` to `last` once each, none missing, no other; `parts` sorted by shard.
void CheckEveryShardOnce(const std::vector<NamedPart>& parts, int first, int last) {
  const int count = parts.front().part.shard.count;
  for (const NamedPart& p : parts)
    if (p.part.shard.index < first || p.part.shard.index > last)
      throw std::invalid_argument(fmt::format("{} is shard {} of {}, not one of shards {} to {}", p.name,
                                              p.part.shard.index, count, first, last));
  // Sorting has put equal shard numbers side by side, so comparing neighbours finds every
  // duplicate.
  for (std::size_t i = 1; i < parts.size(); ++i)
    if (parts[i].part.shard.index == parts[i - 1].part.shard.index)
      throw std::invalid_argument(fmt::format("shard {} of {} is given twice: {} and {}",
                                              parts[i].part.shard.index, count, parts[i - 1].name,
                                              parts[i].name));
  std::vector<int> missing;
  std::size_t next = 0;
  // Walks the wanted numbers and the sorted parts together: with shards 1 to 4 wanted and parts 1
  // and 3 given, 2 and 4 are missing. This relies on the two checks above, since an out-of-range
  // or repeated shard would hold `next` in place and make later shards look missing.
  for (int index = first; index <= last; ++index) {
    if (next < parts.size() && parts[next].part.shard.index == index)
      ++next;
    else
      missing.push_back(index);
  }
  if (missing.empty()) return;
  std::string listed;
  // At most ten numbers are listed: 12 missing shards give ten and "and 2 more".
  for (std::size_t i = 0; i < missing.size() && i < 10; ++i)
    listed += fmt::format("{}{}", i ? ", " : "", missing[i]);
  if (missing.size() > 10) listed += fmt::format(" and {} more", missing.size() - 10);
  throw std::invalid_argument(missing.size() == 1
                                  ? fmt::format("shard {} of {} is missing", listed, count)
                                  : fmt::format("shards {} of {} are missing", listed, count));
}

// Each part's players right after the previous one's; `parts` sorted by shard.
void CheckBlocksFollow(const std::vector<NamedPart>& parts) {
  for (std::size_t i = 1; i < parts.size(); ++i) {
    const PlayerBlock &before = parts[i - 1].part.block, &after = parts[i].part.block;
    // A block starting at player 0 with 5 players must be followed by one starting at 5; a gap and
    // an overlap both fail.
    if (after.first != before.first + before.count)
      throw std::invalid_argument(fmt::format(
          "{} holds players from player {} but {} ends before player {}: the parts were split another way",
          parts[i].name, after.first, parts[i - 1].name, before.first + before.count));
  }
}

}  // namespace

MergedParts MergeParts(std::vector<NamedPart> parts) {
  if (parts.empty()) throw std::invalid_argument("no part to merge");
  const int count = parts.front().part.shard.count;
  MergedParts merged = MergeShards(std::move(parts), 1, count);
  // MergeShards proves only that the blocks join up, so the ends are compared with the fleet's
  // size here.
  if (merged.block != PlayerBlock{0, merged.run.settings.players})
    throw std::invalid_argument(fmt::format("the parts hold players {} to {}, not the fleet's {} players",
                                            merged.block.first, merged.block.first + merged.block.count,
                                            merged.run.settings.players));
  return merged;
}

MergedParts MergeShards(std::vector<NamedPart> parts, int first, int last) {
  if (parts.empty()) throw std::invalid_argument("no part to merge");
  CheckSameRun(parts);
  // Both checks below need this order. Being stable, the sort keeps duplicates as given, so the
  // message names them in that order.
  std::stable_sort(parts.begin(), parts.end(), [](const NamedPart& a, const NamedPart& b) {
    return a.part.shard.index < b.part.shard.index;
  });
  CheckEveryShardOnce(parts, first, last);
  CheckBlocksFollow(parts);
  MergedParts merged;
  merged.run = parts.front().part.run;
  merged.commit = parts.front().part.commit;
  // The blocks are contiguous, so the ends give the whole: first 100 and 50 players, then first
  // 150 and 30, make 80 players from 100.
  merged.block = {
      parts.front().part.block.first,
      parts.back().part.block.first + parts.back().part.block.count - parts.front().part.block.first};
  merged.arms = std::move(parts.front().part.arms);
  // Arms are matched by position, and parts are appended in shard order to keep the rows in player
  // order.
  for (std::size_t i = 1; i < parts.size(); ++i)
    for (std::size_t a = 0; a < merged.arms.size(); ++a)
      merged.arms[a].rows.Append(std::move(parts[i].part.arms[a].rows));
  return merged;
}

std::vector<NamedPart> ReadPartFiles(const std::vector<std::filesystem::path>& paths, int threads) {
  std::vector<std::optional<Part>> parts(paths.size());
  std::vector<std::string> errors(paths.size());
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    // Each index goes to exactly one thread, which writes only that slot, so the vectors need no
    // lock.
    for (std::size_t i = next++; i < paths.size(); i = next++) {
      try {
        parts[i] = ReadPartFile(paths[i]);
      } catch (const std::exception& e) {
        // An exception leaving a thread's function would end the program, so its text is kept for
        // the caller's thread.
        errors[i] = e.what();
      }
    }
  };
  std::vector<std::thread> pool;
  // Never more threads than files: 3 paths use 3 threads when 8 are asked for, and 1 when 0 are.
  const std::size_t count =
      std::min<std::size_t>(paths.size(), static_cast<std::size_t>(std::max(threads, 1)));
  for (std::size_t t = 0; t < count; ++t) pool.emplace_back(work);
  for (auto& t : pool) t.join();
  std::vector<NamedPart> named;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    // Checked in list order after the joins, so the error reported doesn't depend on which thread
    // failed first.
    if (!errors[i].empty()) throw std::invalid_argument(errors[i]);
    named.push_back({paths[i].string(), std::move(*parts[i])});
  }
  return named;
}

}  // namespace fleet
