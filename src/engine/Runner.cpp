#include "engine/Runner.h"

#include <algorithm>

namespace engine {

namespace {
constexpr double kShortestJump = 1e-6;  // real seconds; an answer due now still moves time on
}

double Runner::Tick(double limit) {
  if (!engine_->application().standsStill()) {
    Frame();
    return frameStep_;
  }
  double step = std::max(limit, kShortestJump);
  if (auto due = engine_->scheduler().nextAnswerDue())
    step = std::clamp(*due - engine_->time().unscaledTime(), kShortestJump, step);
  engine_->Step(step);
  return step;
}

void Runner::Advance(double seconds) {
  // Frames are counted by what is left rather than by summed steps, so that 2 s at 1/60 s is
  // exactly 120 frames; the half step absorbs the rounding of 1/60 in binary.
  for (double left = seconds; left > frameStep_ / 2 && !quit();) left -= Tick(left);
}

bool Runner::RunUntil(const std::function<bool()>& done, double timeoutSeconds) {
  for (double left = timeoutSeconds;;) {
    if (done()) return true;
    if (left <= 1e-9 || quit()) break;
    left -= Tick(left);
  }
  return done();
}

}  // namespace engine
