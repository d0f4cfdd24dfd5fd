#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fleet/distribute/Shards.h"
#include "fleet/figures/Aggregate.h"
#include "fleet/figures/FleetFigures.h"

namespace fleet {

// A document a run read (a population, an ad configuration, ...), as the run named it: the option,
// the path as given and a digest of its content, so that two runs given different files do not pass
// for one run.
struct RunInput {
  std::string option;  // "--ads-config"
  std::string path;
  std::string digest;  // ContentDigest of the file's bytes
  bool operator==(const RunInput&) const = default;
};

// Everything a fleet's results depend on: its settings, the frame rate of its sessions, the documents
// it read and the arms it compared ("NAME=SETUP" as given, the control first; none: one unnamed arm).
// Parts of one run have equal records; the number of workers, ranks or shards is not in it.
struct RunRecord {
  FleetSettings settings;
  double frameRate = 30;
  std::vector<RunInput> inputs;
  std::vector<std::string> arms;
  bool operator==(const RunRecord& other) const;

  // How this record differs from `other` in words ("seed 2, not 1"), or "" when it does not.
  [[nodiscard]] std::string DifferenceFrom(const RunRecord& other) const;
  // The arms' names in the order of every part's arms (one unnamed arm when no arms were compared).
  [[nodiscard]] std::vector<std::string> ArmNames() const;
};

// A short fingerprint of a document's bytes ("fnv1a64:..."). Not a cryptographic hash: it tells
// apart files given by mistake, not files forged to collide.
[[nodiscard]] std::string ContentDigest(std::string_view bytes);

// One arm's rows of a block of players, in player order.
struct ArmRows {
  std::string name;  // "" when the run compared no arms
  Aggregate rows;
};

// One block of a fleet played apart (a shard, or one MPI rank's share): the run it belongs to, the
// build that played it and the rows of its players in every arm. Merging every part of a run gives the
// same rows as the one run, so the same figures to the byte.
struct Part {
  RunRecord run;
  std::string commit;  // the build's git commit ("unknown" outside a git checkout)
  Shard shard;
  PlayerBlock block;          // the shard's players: blocks of about equal expected work, in shard order
  std::vector<ArmRows> arms;  // run.ArmNames() in order, each with the rows of `block`
};

// The JSON text of a part: integers for every count, time and sum of money, so a read gives back
// exactly the rows written; one player a line.
[[nodiscard]] std::string PartText(const Part& part);

// How much of a part file a reader accepts: parts are large (every session of every player of the
// block) but shallow.
inline constexpr std::size_t kMaxPartBytes = std::size_t{1} << 30;
inline constexpr std::size_t kMaxPartDepth = 10;

// A part read from text: the part, or the first thing wrong with it in one line (with the JSON path
// of the field: "arms[0].rows[3].sessions[1][4]: ...").
struct PartReading {
  std::optional<Part> part;
  std::string error;
};

// Reads a part's text within the limits above and checks every field: types, ranges, a block inside
// the fleet, one row per player of the block in order, the arms of the run. Never throws for any input.
[[nodiscard]] PartReading ReadPart(std::string_view text);

// Reads the part file at `path` (refusing one over kMaxPartBytes before reading it). Throws
// std::invalid_argument "PATH: why" when it cannot be read or is no part.
[[nodiscard]] Part ReadPartFile(const std::filesystem::path& path);

}  // namespace fleet
