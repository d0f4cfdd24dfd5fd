#include "serve/StopOnSignal.h"

#include <atomic>

namespace serve {

namespace {
std::atomic<bool> stop{false};
static_assert(std::atomic<bool>::is_always_lock_free);

extern "C" void AskToStop(int) {
  stop.store(true);
}
}  // namespace

StopOnSignal::StopOnSignal() {
  stop.store(false);
  previousInt_ = std::signal(SIGINT, AskToStop);
  previousTerm_ = std::signal(SIGTERM, AskToStop);
}

StopOnSignal::~StopOnSignal() {
  std::signal(SIGINT, previousInt_);
  std::signal(SIGTERM, previousTerm_);
}

bool StopOnSignal::requested() {
  return stop.load();
}

}  // namespace serve
