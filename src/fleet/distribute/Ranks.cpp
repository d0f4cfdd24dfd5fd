#include "fleet/distribute/Ranks.h"

#include <sched.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>

namespace fleet {

namespace {

// How many processes an MPI launcher (Open MPI's mpirun, or a PMI launcher such as Slurm's srun)
// started this one among; 0 when none did.
int LaunchedRanks() {
  for (const char* name : {"OMPI_COMM_WORLD_SIZE", "PMI_SIZE"})
    if (const char* value = std::getenv(name); value && *value) return std::atoi(value);
  if (std::getenv("PMIX_RANK")) return 1;  // a PMIx launcher: MPI itself tells how many
  return 0;
}

int CoresAllowed() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof(set), &set) == 0 && CPU_COUNT(&set) > 0) return CPU_COUNT(&set);
  const unsigned n = std::thread::hardware_concurrency();
  return n == 0 ? 1 : static_cast<int>(n);
}

}  // namespace

int Ranks::DefaultWorkers() const {
  const int allowed = CoresAllowed();
  const unsigned hardware = std::thread::hardware_concurrency();
  // A rank bound to fewer cores than the machine has was given them for itself.
  if (hardware != 0 && allowed < static_cast<int>(hardware)) return allowed;
  const int share = allowed / (onThisMachine() < 1 ? 1 : onThisMachine());
  return share < 1 ? 1 : share;
}

std::unique_ptr<Ranks> Ranks::Start() {
  const int launched = LaunchedRanks();
#ifdef HOWL_MPI
  if (launched > 0) return StartMpiRanks();
#else
  if (launched > 1)
    throw std::runtime_error("an MPI launcher started " + std::to_string(launched) +
                             " copies of a howl built without MPI, and each would play the whole fleet; "
                             "build with MPI (scripts/bootstrap installs Open MPI) or run one process");
#endif
  return std::make_unique<OneProcess>();
}

}  // namespace fleet
