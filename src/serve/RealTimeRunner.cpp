/*
 * Runs frames against a steady clock, sleeping after each until the next is due.
 */
#include "serve/RealTimeRunner.h"

#include <thread>

#include "engine/Runner.h"

namespace serve {

namespace {
constexpr int kMostBehind = 10;  // frames; further behind than this, the loop starts again from now
}

// A speed of zero or less counts as 1; a 0.02 s step at speed 2 gives 10 ms.
RealTimeRunner::RealTimeRunner(engine::Runner& runner, double speed)
    : runner_(runner),
      period_(std::chrono::duration_cast<Clock::duration>(
          std::chrono::duration<double>(runner.frameStep() / (speed > 0 ? speed : 1)))) {}

long long RealTimeRunner::Run(const std::function<bool()>& stop, const std::function<void()>& beforeFrame,
                              const std::function<void()>& afterFrame) {
  long long frames = 0;
  Clock::time_point due = Clock::now();
  while (!stop()) {
    if (beforeFrame) beforeFrame();
    runner_.Frame();
    if (afterFrame) afterFrame();
    ++frames;
    // Adding to the due time, not to now, keeps sleep errors from piling up.
    due += period_;
    const Clock::time_point now = Clock::now();
    if (now > due + kMostBehind * period_) due = now;
    std::this_thread::sleep_until(due);
  }
  return frames;
}

}  // namespace serve
