#pragma once

#include <memory>

#include "engine/Color.h"
#include "engine/Material.h"

namespace engine {

// Scene-wide rendering state: the sky material and the fog.
class RenderSettings {
 public:
  [[nodiscard]] std::shared_ptr<Material> skybox() const { return skybox_; }
  void SetSkybox(std::shared_ptr<Material> m) { skybox_ = std::move(m); }
  [[nodiscard]] bool fog() const { return fog_; }
  void SetFog(bool f) { fog_ = f; }
  [[nodiscard]] Color ambientLight() const { return ambient_; }
  void SetAmbientLight(Color c) { ambient_ = c; }

 private:
  std::shared_ptr<Material> skybox_;
  bool fog_ = false;
  Color ambient_ = Color::white();
};

}  // namespace engine
