#pragma once

#include <vector>

#include "engine/WholeFile.h"

namespace engine {

// The outputs of one command, put in place together: while the batch is open on its thread, every
// WholeFile committed waits in it, written and synced aside. `Commit` puts them all in place; a batch
// left without it (an output failed, say) removes every one, so no output of the command is written.
// When a rename fails midway, the error says which outputs were put in place and which were not.
class WholeFileBatch {
 public:
  WholeFileBatch();
  ~WholeFileBatch();
  WholeFileBatch(const WholeFileBatch&) = delete;
  WholeFileBatch& operator=(const WholeFileBatch&) = delete;

  void Commit();

  // The batch open on this thread, or null.
  [[nodiscard]] static WholeFileBatch* Current();

 private:
  friend class WholeFile;
  void Adopt(WholeFile&& file) { files_.push_back(std::move(file)); }

  std::vector<WholeFile> files_;
  WholeFileBatch* outer_;
};

}  // namespace engine
