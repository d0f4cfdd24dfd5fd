#pragma once

#include <memory>
#include <vector>

#include "engine/Component.h"
#include "engine/Material.h"

namespace engine {

// Draws its object with a list of materials (a skinned mesh renderer for the animals, a mesh
// renderer for props). Nothing is drawn headless; the materials are what tests read.
class Renderer : public Component {
 public:
  [[nodiscard]] const std::vector<std::shared_ptr<Material>>& materials() const { return materials_; }
  void SetMaterials(std::vector<std::shared_ptr<Material>> m) { materials_ = std::move(m); }
  [[nodiscard]] std::shared_ptr<Material> material() const { return materials_.empty() ? nullptr : materials_[0]; }
  void SetMaterial(std::shared_ptr<Material> m) {
    if (materials_.empty())
      materials_.push_back(std::move(m));
    else
      materials_[0] = std::move(m);
  }
  [[nodiscard]] bool shadowsCast() const { return castShadows_; }
  void SetShadowsCast(bool c) { castShadows_ = c; }

 private:
  std::vector<std::shared_ptr<Material>> materials_;
  bool castShadows_ = true;
};

class SkinnedMeshRenderer final : public Renderer {};
class MeshRenderer final : public Renderer {};

}  // namespace engine
