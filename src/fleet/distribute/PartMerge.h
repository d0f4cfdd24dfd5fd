#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "fleet/distribute/PartFile.h"

namespace fleet {

// A part read from somewhere, with the name to give in messages (its file, or "rank 3").
struct NamedPart {
  std::string name;
  Part part;
};

// The fleet, or a block of it, put back together from its parts.
struct MergedParts {
  RunRecord run;
  std::string commit;
  PlayerBlock block;          // the players of the parts together
  std::vector<ArmRows> arms;  // the run's arms in order, each with the rows of every player in order
};

// Puts the parts of one fleet together in shard order, whatever order they come in. Refuses parts
// that do not fit together with one line naming the problem and the parts concerned: another build,
// another run's arguments, another number of shards, a shard given twice or one missing, blocks that do
// not follow one another (split another way) or do not cover the fleet. Throws std::invalid_argument.
[[nodiscard]] MergedParts MergeParts(std::vector<NamedPart> parts);

// The same for the shards `first` to `last` of the parts' number of shards (contiguous blocks, so
// together one block of the fleet): each of them exactly once, no other.
[[nodiscard]] MergedParts MergeShards(std::vector<NamedPart> parts, int first, int last);

// Reads the part files on up to `threads` threads, each named by its path. Throws
// std::invalid_argument for the first file in the list that cannot be read or is no part.
[[nodiscard]] std::vector<NamedPart> ReadPartFiles(const std::vector<std::filesystem::path>& paths,
                                                   int threads);

}  // namespace fleet
