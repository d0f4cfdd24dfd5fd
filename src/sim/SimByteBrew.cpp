#include "sim/SimByteBrew.h"

#include "engine/Engine.h"
#include "sim/Latency.h"

namespace sim {

void SimByteBrew::InitializeByteBrew() {
  ++initializeCalls_;
  if (starting_ || initialized_ || neverStarts_) return;
  starting_ = true;
  AnswerAfter(engine_, startLatency_, [this, alive = std::weak_ptr<int>(alive_)] {
    if (!alive.expired()) initialized_ = true;
  });
}

platform::PendingPtr<bool> SimByteBrew::RemoteConfigsUpdatedAsync() {
  auto answer = platform::MakePending<bool>();
  AnswerAfter(engine_, remoteLatency_, [answer] { answer->Fulfil(true); });
  return answer;
}

void SimByteBrew::Record(const char* kind, std::string_view name,
                         const platform::ByteBrewParameters& parameters) {
  RecordedEvent e{"bytebrew", kind, std::string(name), {}, engine_.clock().UtcNow()};
  e.parameters.reserve(parameters.size());
  for (const auto& [key, value] : parameters) e.parameters.push_back({key, value});
  store_->Record(std::move(e));
}

void SimByteBrew::NewCustomEvent(std::string_view name, const platform::ByteBrewParameters& parameters) {
  Record("custom", name, parameters);
}

void SimByteBrew::NewProgressionEvent(platform::ByteBrewProgressionType type, std::string_view environment,
                                      std::string_view stage) {
  Record("progression", platform::ToString(type),
         {{"environment", std::string(environment)}, {"stage", std::string(stage)}});
}

void SimByteBrew::TrackAdEvent(platform::ByteBrewAdType type, std::string_view location) {
  Record("ad", platform::ToString(type), {{"location", std::string(location)}});
}

}  // namespace sim
