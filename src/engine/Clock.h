#pragma once

#include <chrono>

namespace engine {

// Wall-clock "now" for the behaviour code. It starts at a settable instant and advances only with
// the engine's unscaled time, so tests and the simulator decide what time it is; nothing reads the
// host clock.
class Clock {
 public:
  using TimePoint = std::chrono::sys_time<std::chrono::microseconds>;

  Clock() : start_(std::chrono::sys_days{std::chrono::year{2026} / 1 / 1} + std::chrono::hours{9}) {}

  [[nodiscard]] TimePoint UtcNow() const { return start_ + elapsed_; }
  // Local time as a UTC-like instant shifted by the device's offset.
  [[nodiscard]] TimePoint LocalNow() const { return UtcNow() + utcOffset_; }
  [[nodiscard]] std::chrono::minutes utcOffset() const { return utcOffset_; }

  void SetUtcNow(TimePoint now) {
    start_ = now;
    elapsed_ = {};
  }
  void SetUtcOffset(std::chrono::minutes offset) { utcOffset_ = offset; }
  void Advance(double realSeconds) {
    carry_ += realSeconds * 1e6;
    auto whole = static_cast<long long>(carry_);
    carry_ -= static_cast<double>(whole);
    elapsed_ += std::chrono::microseconds{whole};
  }

 private:
  TimePoint start_;
  std::chrono::microseconds elapsed_{};
  std::chrono::minutes utcOffset_{};
  double carry_ = 0;
};

}  // namespace engine
