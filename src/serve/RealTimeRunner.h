#pragma once

#include <chrono>
#include <functional>

namespace engine {
class Runner;
}

namespace serve {

// Steps a runner's frames in step with the wall clock: one frame every frame step of real time,
// `speed` times faster when asked (for tests). While a full-screen ad covers the app the runner's
// steps move the device's clock on without frames, so an ad's countdown runs in real time too. A
// loop that falls behind (a slow frame, a suspended process) goes on from the present instead of
// racing to catch up.
class RealTimeRunner {
 public:
  using Clock = std::chrono::steady_clock;

  RealTimeRunner(engine::Runner& runner, double speed);

  // Runs until `stop` holds (checked before each frame); `beforeFrame` and `afterFrame` run around
  // each one. Returns the frames run.
  long long Run(const std::function<bool()>& stop, const std::function<void()>& beforeFrame,
                const std::function<void()>& afterFrame);

  // The wall time a frame takes at this speed.
  [[nodiscard]] Clock::duration period() const { return period_; }

 private:
  engine::Runner& runner_;
  Clock::duration period_;
};

}  // namespace serve
