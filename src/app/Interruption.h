#pragma once

#include <atomic>
#include <csignal>

namespace app {

// Ctrl-C (SIGINT) asks the work under way to stop rather than killing the process, for the lifetime
// of this object: `requested()` turns true, and a second Ctrl-C kills as usual. The handler before
// it comes back when the object goes. One at a time.
class Interruption {
 public:
  Interruption();
  ~Interruption();
  Interruption(const Interruption&) = delete;
  Interruption& operator=(const Interruption&) = delete;

  [[nodiscard]] static const std::atomic<bool>& requested();

  // The exit code of a command stopped by Ctrl-C, as a shell gives it.
  static constexpr int kExitCode = 128 + SIGINT;

 private:
  struct sigaction previous_ {};
};

}  // namespace app
