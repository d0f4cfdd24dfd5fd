#include "sim/SimNativeAds.h"

#include <cmath>

#include "engine/Engine.h"
#include "sim/Latency.h"

namespace sim {

namespace {
constexpr std::uint32_t kNativeStream = 3;
}

SimNativeAds::SimNativeAds(engine::Engine& engine, std::shared_ptr<SimProfile> profile)
    : engine_(engine), profile_(std::move(profile)), dice_(profile_->seed, kNativeStream) {}

void SimNativeAds::LoadNativeAd(const std::string& unitId, platform::NativeAdCallbacks callbacks) {
  ++requests_;
  const FormatProfile& f = profile_->admob.native;
  auto cb = std::make_shared<platform::NativeAdCallbacks>(std::move(callbacks));
  AnswerAfter(engine_, f.latency, [this, &f, cb, unitId] {
    if (!dice_.Chance(f.fill)) {
      if (cb->failed) cb->failed("No fill.");
      return;
    }
    if (cb->loaded) cb->loaded("sim native ad for " + unitId);
    const ShowPlan plan = dice_.Plan(f);
    const platform::AdValue value{static_cast<std::int64_t>(std::llround(plan.value * 1000000.0)), "USD", 1};
    AnswerAfter(engine_, 0.5, [cb, value] {
      if (cb->paid) cb->paid(value);
    });
    if (plan.outcome == ShowPlan::Outcome::Tapped)
      AnswerAfter(engine_, plan.clickAt, [cb] {
        if (cb->clicked) cb->clicked();
      });
  });
}

}  // namespace sim
