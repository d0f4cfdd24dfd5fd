#pragma once

#include "engine/Clock.h"
#include "engine/Engine.h"
#include "engine/ServiceRegistry.h"

namespace platform {

// The outside services the behaviour code may use, one interface each, carried by the engine.
// The app and the tests fill it with the simulated implementations; the behaviour code never
// knows which implementation it talks to.
class Services final : public engine::ServiceRegistry {
 public:
  explicit Services(engine::Engine& engine) : clock_(engine.clock()) {}

  // The registry of `engine`, created on first use.
  static Services& Of(engine::Engine& engine);

  // The wall clock every outside service stamps its answers with.
  [[nodiscard]] const engine::Clock& clock() const { return clock_; }

 private:
  const engine::Clock& clock_;
};

}  // namespace platform
