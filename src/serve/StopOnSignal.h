#pragma once

#include <csignal>

namespace serve {

// While it lives, Ctrl-C (SIGINT) and SIGTERM ask the play to stop instead of killing the process,
// so that it ends as a person closing the app ends it. The previous handlers come back after it.
class StopOnSignal {
 public:
  StopOnSignal();
  ~StopOnSignal();
  StopOnSignal(const StopOnSignal&) = delete;
  StopOnSignal& operator=(const StopOnSignal&) = delete;

  [[nodiscard]] static bool requested();

 private:
  using Handler = void (*)(int);
  Handler previousInt_ = SIG_DFL, previousTerm_ = SIG_DFL;
};

}  // namespace serve
