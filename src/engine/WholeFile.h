#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// A file that appears whole or not at all. It is written beside its target, as TARGET.partial, and
// put in place by `Commit`: synced, renamed over the target, and the folder synced after. A target
// named through symbolic links is the file they lead to, so the links stay as they are; a target
// that exists and is not a regular file (a folder, a device) is refused. Without a commit, or when
// anything fails, the aside file is removed. All failures throw std::runtime_error naming the path.
class WholeFile {
 public:
  explicit WholeFile(const std::filesystem::path& path);
  WholeFile(WholeFile&& other) noexcept;
  WholeFile& operator=(WholeFile&&) = delete;
  WholeFile(const WholeFile&) = delete;
  WholeFile& operator=(const WholeFile&) = delete;
  ~WholeFile();

  void Write(std::string_view text);
  // Puts the file in place; while a WholeFileBatch is open on this thread, the batch does it when it
  // commits, after every other file of the batch was written whole.
  void Commit();

  // The path as given.
  [[nodiscard]] const std::filesystem::path& path() const { return given_; }

 private:
  friend class WholeFileBatch;
  void Sync();
  void PutInPlace();
  void Discard() noexcept;

  std::filesystem::path given_, target_, aside_;
  int fd_ = -1;
  bool pending_ = false;  // an aside file exists that is not in place yet
};

// Writes `text` to `path` as one WholeFile.
void WriteWhole(const std::filesystem::path& path, std::string_view text);

}  // namespace engine
