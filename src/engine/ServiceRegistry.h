#pragma once

namespace engine {

// The slot in which the engine carries the outside services. The registry itself, with one
// interface per service, belongs to the platform layer above; the engine only owns it.
class ServiceRegistry {
 public:
  virtual ~ServiceRegistry() = default;
};

}  // namespace engine
