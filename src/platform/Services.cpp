#include "platform/Services.h"

#include <memory>

namespace platform {

Services& Services::Of(engine::Engine& engine) {
  if (auto* s = dynamic_cast<Services*>(engine.services())) return *s;
  engine.SetServices(std::make_unique<Services>(engine));
  return static_cast<Services&>(*engine.services());
}

}  // namespace platform
