#include "engine/WholeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "engine/WholeFileBatch.h"

namespace engine {

namespace {

[[noreturn]] void Fail(const std::filesystem::path& path, const std::string& why) {
  throw std::runtime_error("cannot write " + path.string() + ": " + why);
}

// The file that `path` names once its symbolic links are followed; refused when it exists and is
// not a regular file.
std::filesystem::path Target(const std::filesystem::path& path) {
  std::filesystem::path p = path;
  for (int hop = 0; hop < 40; ++hop) {
    std::error_code ec;
    const std::filesystem::file_status st = std::filesystem::symlink_status(p, ec);
    if (st.type() == std::filesystem::file_type::symlink) {
      const std::filesystem::path next = std::filesystem::read_symlink(p, ec);
      if (ec) Fail(path, ec.message());
      p = next.is_absolute() ? next : p.parent_path() / next;
      continue;
    }
    if (std::filesystem::exists(st) && st.type() != std::filesystem::file_type::regular)
      Fail(path, "it is not a regular file (give the path of a file to write)");
    return p;
  }
  Fail(path, "too many levels of symbolic links");
}

void SyncFolder(const std::filesystem::path& file) {
  const std::filesystem::path folder = file.parent_path().empty() ? "." : file.parent_path();
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  if (fsync(fd) != 0) {  // some file systems cannot sync a folder; the rename stands anyway
  }
  close(fd);
}

}  // namespace

WholeFile::WholeFile(const std::filesystem::path& path) : given_(path), target_(Target(path)) {
  if (path.empty()) Fail(path, "the path is empty");
  aside_ = target_;
  aside_ += ".partial";
  std::error_code ec;
  const auto st = std::filesystem::symlink_status(aside_, ec);
  if (st.type() == std::filesystem::file_type::regular || st.type() == std::filesystem::file_type::symlink)
    std::filesystem::remove(aside_, ec);  // left by a killed run
  fd_ = open(aside_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd_ < 0) Fail(path, std::strerror(errno));
  pending_ = true;
  struct stat old {};
  if (stat(target_.c_str(), &old) == 0 && fchmod(fd_, old.st_mode & 07777) != 0) {
    // the new file keeps the default mode
  }
}

WholeFile::WholeFile(WholeFile&& other) noexcept
    : given_(std::move(other.given_)),
      target_(std::move(other.target_)),
      aside_(std::move(other.aside_)),
      fd_(std::exchange(other.fd_, -1)),
      pending_(std::exchange(other.pending_, false)) {}

WholeFile::~WholeFile() {
  Discard();
}

void WholeFile::Discard() noexcept {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  if (pending_) unlink(aside_.c_str());
  pending_ = false;
}

void WholeFile::Write(std::string_view text) {
  if (fd_ < 0) Fail(given_, "the file is closed");
  while (!text.empty()) {
    const ssize_t n = ::write(fd_, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const std::string why = n < 0 ? std::strerror(errno) : "nothing written";
      Discard();
      Fail(given_, why);
    }
    text.remove_prefix(static_cast<std::size_t>(n));
  }
}

void WholeFile::Sync() {
  if (fd_ < 0) return;
  const int rc = fsync(fd_);
  const int error = errno;
  const int closed = close(fd_);
  fd_ = -1;
  if (rc != 0 || closed != 0) {
    Discard();
    Fail(given_, std::strerror(rc != 0 ? error : errno));
  }
}

void WholeFile::PutInPlace() {
  if (std::rename(aside_.c_str(), target_.c_str()) != 0) {
    const std::string why = std::strerror(errno);
    Discard();
    Fail(given_, why);
  }
  pending_ = false;
  SyncFolder(target_);
}

void WholeFile::Commit() {
  Sync();
  if (WholeFileBatch* batch = WholeFileBatch::Current()) {
    batch->Adopt(std::move(*this));
    return;
  }
  PutInPlace();
}

void WriteWhole(const std::filesystem::path& path, std::string_view text) {
  WholeFile file(path);
  file.Write(text);
  file.Commit();
}

}  // namespace engine
