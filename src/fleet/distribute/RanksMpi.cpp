// The MPI side of Ranks, built only when MPI was found.
#ifdef HOWL_MPI

#include <mpi.h>

#include <algorithm>
#include <cstdint>

#include "fleet/distribute/Ranks.h"

namespace fleet {

namespace {

// Gather and Share are collective: every rank must call them in the same order, or the ranks wait
// on each other.
class MpiRanks final : public Ranks {
 public:
  MpiRanks() {
    int provided = 0;
    // Worker threads play players; only the main thread calls MPI.
    MPI_Init_thread(nullptr, nullptr, MPI_THREAD_FUNNELED, &provided);
    MPI_Comm_rank(MPI_COMM_WORLD, &rank_);
    MPI_Comm_size(MPI_COMM_WORLD, &size_);
    MPI_Comm local;
    // Groups the ranks that can share memory, which means one machine; only the group's size is
    // kept.
    MPI_Comm_split_type(MPI_COMM_WORLD, MPI_COMM_TYPE_SHARED, rank_, MPI_INFO_NULL, &local);
    MPI_Comm_size(local, &local_);
    MPI_Comm_free(&local);
  }
  MpiRanks(const MpiRanks&) = delete;
  MpiRanks& operator=(const MpiRanks&) = delete;
  ~MpiRanks() override { MPI_Finalize(); }

  [[nodiscard]] int rank() const override { return rank_; }
  [[nodiscard]] int size() const override { return size_; }
  [[nodiscard]] int onThisMachine() const override { return local_; }

  [[nodiscard]] std::vector<Outcome> Gather(const Outcome& mine) override {
    const std::int64_t header[3] = {mine.exitCode, static_cast<std::int64_t>(mine.text.size()),
                                    mine.cpuMicros};
    // Only rank 0 receives, so the other ranks leave their receiving vectors empty and skip the
    // loops over `all`.
    std::vector<std::int64_t> headers(rank_ == 0 ? 3 * static_cast<std::size_t>(size_) : 0);
    MPI_Gather(header, 3, MPI_INT64_T, headers.data(), 3, MPI_INT64_T, 0, MPI_COMM_WORLD);
    std::int64_t longest = 0;
    // Every rank needs the longest length, since all must take part in the same number of rounds,
    // even those whose text has run out.
    MPI_Allreduce(&header[1], &longest, 1, MPI_INT64_T, MPI_MAX, MPI_COMM_WORLD);

    std::vector<Outcome> all(rank_ == 0 ? static_cast<std::size_t>(size_) : 0);
    for (std::size_t r = 0; r < all.size(); ++r) {
      all[r].exitCode = static_cast<int>(headers[3 * r]);
      all[r].text.reserve(static_cast<std::size_t>(headers[3 * r + 1]));
      all[r].cpuMicros = headers[3 * r + 2];
    }
    // MPI counts bytes in int: the texts go in rounds of at most 1 GiB in all.
    const std::int64_t chunk = std::max<std::int64_t>(1, (std::int64_t{1} << 30) / size_);
    std::vector<int> counts(all.size()), offsets(all.size());
    std::vector<char> received;
    for (std::int64_t from = 0; from < longest; from += chunk) {
      auto piece = [&](std::int64_t length) {
        // For a length of 700 and a chunk of 300 the rounds carry 300, 300 and 100 bytes, then 0.
        return static_cast<int>(std::clamp<std::int64_t>(length - from, 0, chunk));
      };
      const int count = piece(header[1]);
      int total = 0;
      for (std::size_t r = 0; r < all.size(); ++r) {
        counts[r] = piece(headers[3 * r + 1]);
        offsets[r] = total;
        total += counts[r];
      }
      received.resize(static_cast<std::size_t>(total));
      // Once this text is used up, `from` may lie beyond its end, so the pointer isn't advanced.
      const char* sending = count > 0 ? mine.text.data() + from : mine.text.data();
      MPI_Gatherv(sending, count, MPI_CHAR, received.data(), counts.data(), offsets.data(), MPI_CHAR, 0,
                  MPI_COMM_WORLD);
      // Each round adds the next piece to every rank's text, so the pieces join in their original
      // order.
      for (std::size_t r = 0; r < all.size(); ++r)
        all[r].text.append(received.data() + offsets[r], static_cast<std::size_t>(counts[r]));
    }
    return all;
  }

  [[nodiscard]] int Share(int value) override {
    // Overwrites `value` on every rank but 0, whose own value is the one sent.
    MPI_Bcast(&value, 1, MPI_INT, 0, MPI_COMM_WORLD);
    return value;
  }

 private:
  int rank_ = 0, size_ = 1, local_ = 1;
};

}  // namespace

std::unique_ptr<Ranks> StartMpiRanks() {
  return std::make_unique<MpiRanks>();
}

}  // namespace fleet

#endif  // HOWL_MPI
