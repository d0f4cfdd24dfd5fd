#include "app/Interruption.h"

namespace app {

namespace {

std::atomic<bool> asked{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

extern "C" void Asked(int) {
  asked.store(true);
}

}  // namespace

Interruption::Interruption() {
  asked.store(false);
  struct sigaction action {};
  action.sa_handler = &Asked;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND;  // the second Ctrl-C kills
  sigaction(SIGINT, &action, &previous_);
}

Interruption::~Interruption() {
  sigaction(SIGINT, &previous_, nullptr);
}

const std::atomic<bool>& Interruption::requested() {
  return asked;
}

}  // namespace app
