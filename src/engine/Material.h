#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Color.h"

namespace engine {

// A material asset: named colour properties and shader keywords. Shared between renderers
// through std::shared_ptr, as assets are.
class Material {
 public:
  explicit Material(std::string name = "Material") : name_(std::move(name)) {}

  [[nodiscard]] const std::string& name() const { return name_; }
  void SetColor(std::string_view property, Color c);
  [[nodiscard]] Color GetColor(std::string_view property) const;
  [[nodiscard]] bool HasProperty(std::string_view property) const;
  void EnableKeyword(std::string_view k);
  void DisableKeyword(std::string_view k) { std::erase(keywords_, k); }
  [[nodiscard]] bool IsKeywordEnabled(std::string_view k) const {
    return std::find(keywords_.begin(), keywords_.end(), k) != keywords_.end();
  }
  [[nodiscard]] const std::string& texture() const { return texture_; }
  void SetTexture(std::string t) { texture_ = std::move(t); }

 private:
  std::string name_;
  std::vector<std::pair<std::string, Color>> colors_;
  std::vector<std::string> keywords_;
  std::string texture_;
};

}  // namespace engine
