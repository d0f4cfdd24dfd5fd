#include "engine/WholeFileBatch.h"

#include <stdexcept>
#include <string>

namespace engine {

namespace {
thread_local WholeFileBatch* current = nullptr;

std::string Listed(const std::vector<WholeFile>& files, std::size_t from, std::size_t to) {
  std::string out;
  for (std::size_t i = from; i < to; ++i) out += (out.empty() ? "" : ", ") + files[i].path().string();
  return out.empty() ? "none" : out;
}
}  // namespace

WholeFileBatch::WholeFileBatch() : outer_(current) {
  current = this;
}

WholeFileBatch::~WholeFileBatch() {
  current = outer_;  // the files left in `files_` remove their aside copies
}

WholeFileBatch* WholeFileBatch::Current() {
  return current;
}

void WholeFileBatch::Commit() {
  current = outer_;
  for (std::size_t i = 0; i < files_.size(); ++i) {
    try {
      files_[i].PutInPlace();
    } catch (const std::runtime_error& e) {
      throw std::runtime_error(std::string(e.what()) + " (written: " + Listed(files_, 0, i) +
                               "; not written: " + Listed(files_, i, files_.size()) + ")");
    }
  }
  files_.clear();
}

}  // namespace engine
