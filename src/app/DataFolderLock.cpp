#include "app/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <signal.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>

namespace app {

namespace {

// What the holder wrote: "PID COMMAND", or "" while it has not written it yet.
std::string Holder(int fd) {
  char text[256] = {};
  ssize_t n = pread(fd, text, sizeof text - 1, 0);
  std::string holder(text, n > 0 ? static_cast<std::size_t>(n) : 0);
  while (!holder.empty() && (holder.back() == '\n' || holder.back() == ' ')) holder.pop_back();
  return holder;
}

// "howl play (pid 4242)" for a holder that is alive, else "".
std::string Described(const std::string& holder) {
  auto space = holder.find(' ');
  if (space == std::string::npos) return {};
  const std::string pid = holder.substr(0, space);
  char* end = nullptr;
  const long n = std::strtol(pid.c_str(), &end, 10);
  if (pid.empty() || *end != '\0' || n <= 0 || kill(static_cast<pid_t>(n), 0) != 0) return {};
  return holder.substr(space + 1) + " (pid " + pid + ")";
}

// The holder writes its name just after it takes the lock, and a killed one leaves its name behind:
// wait a moment for a name whose process is alive.
std::string CurrentHolder(int fd) {
  for (int attempt = 0; attempt < 50; ++attempt) {
    if (std::string who = Described(Holder(fd)); !who.empty()) return who;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return "another process";
}

// The lock file, opened without following a link and refused unless it is a plain file of its own:
// the holder's name is written into it, which must never reach another file.
int OpenPlainFile(const std::filesystem::path& file) {
  const int fd = open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0644);
  if (fd < 0 && (errno == ELOOP || errno == EISDIR))
    throw std::runtime_error(file.string() + (errno == ELOOP ? " is a symbolic link" : " is a folder") +
                             "; remove it, the lock must be a plain file");
  if (fd < 0) throw std::runtime_error("cannot open " + file.string() + ": " + std::strerror(errno));
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1) {
    close(fd);
    throw std::runtime_error(file.string() + " is not a plain file of its own" +
                             (S_ISREG(st.st_mode) ? " (it has other names)" : "") +
                             "; remove it, the lock must be a plain file");
  }
  return fd;
}

}  // namespace

DataFolderLock DataFolderLock::Acquire(const std::filesystem::path& folder, std::string_view command) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) throw std::runtime_error("cannot create the data folder " + folder.string() + ": " + ec.message());
  const std::filesystem::path file = folder / kFileName;
  const int fd = OpenPlainFile(file);
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    const std::string holder = error == EWOULDBLOCK ? CurrentHolder(fd) : "";
    close(fd);  // the holder's name stays as it is
    if (error != EWOULDBLOCK)
      throw std::runtime_error("cannot lock " + file.string() + ": " + std::strerror(error));
    throw std::runtime_error("the data folder " + folder.string() + " is in use by " + holder +
                             "; wait for it to end, or give another --data-dir");
  }
  DataFolderLock lock(fd);
  const std::string holder = std::to_string(getpid()) + " " + std::string(command) + "\n";
  if (ftruncate(fd, 0) != 0 ||
      pwrite(fd, holder.data(), holder.size(), 0) != static_cast<ssize_t>(holder.size()))
    throw std::runtime_error("cannot write " + file.string() + ": " + std::strerror(errno));
  return lock;
}

DataFolderLock& DataFolderLock::operator=(DataFolderLock&& other) noexcept {
  std::swap(fd_, other.fd_);  // our old lock goes with `other`
  return *this;
}

DataFolderLock::~DataFolderLock() {
  if (fd_ < 0) return;
  if (ftruncate(fd_, 0) != 0) {  // a name left behind is checked for a live process anyway
  }
  close(fd_);  // releases the lock
}

}  // namespace app
