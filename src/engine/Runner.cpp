#include "engine/Runner.h"

#include <cmath>

namespace engine {

void Runner::Advance(double seconds) {
  // Count frames rather than summing steps, so that 2 s at 1/60 s is exactly 120 frames.
  auto frames = static_cast<long long>(std::llround(seconds / frameStep_));
  for (long long i = 0; i < frames && !quit(); ++i) Frame();
}

bool Runner::RunUntil(const std::function<bool()>& done, double timeoutSeconds) {
  auto frames = static_cast<long long>(std::ceil(timeoutSeconds / frameStep_ - 1e-9));
  for (long long i = 0; i <= frames; ++i) {
    if (done()) return true;
    if (i == frames || quit()) break;
    Frame();
  }
  return done();
}

}  // namespace engine
