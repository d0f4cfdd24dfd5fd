#include "engine/Material.h"

namespace engine {

void Material::SetColor(std::string_view property, Color c) {
  for (auto& [name, color] : colors_)
    if (name == property) {
      color = c;
      return;
    }
  colors_.emplace_back(std::string(property), c);
}

Color Material::GetColor(std::string_view property) const {
  for (const auto& [name, color] : colors_)
    if (name == property) return color;
  return Color::white();
}

bool Material::HasProperty(std::string_view property) const {
  return std::any_of(colors_.begin(), colors_.end(), [&](const auto& p) { return p.first == property; });
}

void Material::EnableKeyword(std::string_view k) {
  if (!IsKeywordEnabled(k)) keywords_.emplace_back(k);
}

}  // namespace engine
