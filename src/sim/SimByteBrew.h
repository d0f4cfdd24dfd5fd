#pragma once

#include <atomic>
#include <memory>

#include "platform/ByteBrew.h"
#include "sim/EventStore.h"

namespace engine {
class Engine;
}

namespace sim {

// ByteBrew that finishes starting after a latency (or never, when told so), announces one remote
// configuration update after each registration, and records every event in the event store.
class SimByteBrew final : public platform::ByteBrew {
 public:
  SimByteBrew(engine::Engine& engine, std::shared_ptr<EventStore> store)
      : engine_(engine), store_(std::move(store)) {}

  void InitializeByteBrew() override;
  [[nodiscard]] bool IsByteBrewInitialized() const override { return initialized_.load(); }
  platform::PendingPtr<bool> RemoteConfigsUpdatedAsync() override;
  void NewCustomEvent(std::string_view name) override { NewCustomEvent(name, {}); }
  void NewCustomEvent(std::string_view name, const platform::ByteBrewParameters& parameters) override;
  void NewProgressionEvent(platform::ByteBrewProgressionType type, std::string_view environment,
                           std::string_view stage) override;
  void TrackAdEvent(platform::ByteBrewAdType type, std::string_view location) override;

  void SetStartLatency(double seconds) { startLatency_ = seconds; }
  void SetNeverStarts(bool never) { neverStarts_ = never; }
  void SetRemoteUpdateLatency(double seconds) { remoteLatency_ = seconds; }
  [[nodiscard]] int initializeCalls() const { return initializeCalls_; }

 private:
  void Record(const char* kind, std::string_view name, const platform::ByteBrewParameters& parameters);

  engine::Engine& engine_;
  std::shared_ptr<EventStore> store_;
  std::atomic<bool> initialized_{false};
  bool starting_ = false;
  bool neverStarts_ = false;
  double startLatency_ = 1.0;
  double remoteLatency_ = 0.5;
  int initializeCalls_ = 0;
  std::shared_ptr<int> alive_ = std::make_shared<int>();  // pending answers skip a replaced service
};

}  // namespace sim
