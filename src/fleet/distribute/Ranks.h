#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace fleet {

// The processes one fleet run is spread over: this process alone, or the ranks mpirun started, each
// playing its own block of players. Rank 0 gathers what every rank came to and writes the output.
class Ranks {
 public:
  // What one rank's share of the work came to: its part's text, or the failure in one line.
  struct Outcome {
    int exitCode = 0;            // 0 when the share was played
    std::string text;            // the part's text, or why it failed
    std::int64_t cpuMicros = 0;  // the CPU time the rank's process had taken
    bool operator==(const Outcome&) const = default;
  };

  virtual ~Ranks() = default;
  [[nodiscard]] virtual int rank() const = 0;  // 0 to size() - 1
  [[nodiscard]] virtual int size() const = 0;
  // The ranks of this run on this machine, sharing its cores (this one included).
  [[nodiscard]] virtual int onThisMachine() const = 0;

  // Every rank calls it once with its own outcome; rank 0 gets every rank's in rank order (its own
  // first), the others an empty list. Texts of any size go through.
  [[nodiscard]] virtual std::vector<Outcome> Gather(const Outcome& mine) = 0;
  // Rank 0's `value`, on every rank (the run's exit code, so that every rank ends alike).
  [[nodiscard]] virtual int Share(int value) = 0;

  // The threads a rank uses by default: the cores it may run on, shared with the other ranks of the
  // run on this machine (a rank bound to its own cores by mpirun keeps them all).
  [[nodiscard]] int DefaultWorkers() const;

  // The ranks mpirun started this process among, or this process alone when no MPI launcher started
  // it. Throws std::runtime_error when a launcher started several copies of a build without MPI,
  // which would each play the whole fleet.
  [[nodiscard]] static std::unique_ptr<Ranks> Start();
};

// This process alone: rank 0 of 1.
class OneProcess final : public Ranks {
 public:
  [[nodiscard]] int rank() const override { return 0; }
  [[nodiscard]] int size() const override { return 1; }
  [[nodiscard]] int onThisMachine() const override { return 1; }
  [[nodiscard]] std::vector<Outcome> Gather(const Outcome& mine) override { return {mine}; }
  [[nodiscard]] int Share(int value) override { return value; }
};

// The MPI ranks of MPI_COMM_WORLD (MPI is started on construction and finished on destruction).
// Built only when MPI is (HOWL_MPI); StartMpiRanks is then defined in RanksMpi.cpp.
[[nodiscard]] std::unique_ptr<Ranks> StartMpiRanks();

}  // namespace fleet
