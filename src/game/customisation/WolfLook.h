#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/Color.h"
#include "engine/GameObject.h"
#include "engine/Material.h"
#include "engine/Ref.h"
#include "engine/Renderer.h"

namespace engine {
class PlayerPrefs;
class Log;
}  // namespace engine

// Dressing the wolf model: shared by the customisation panel and the open world, which must show
// the same skin, fur and glow for the same saved look.
namespace game {

struct SavedInt;

using MaterialList = std::vector<std::shared_ptr<engine::Material>>;

// The model's skinned renderers in hierarchy order: the body first, the fur second.
struct WolfRenderers {
  engine::Ref<engine::SkinnedMeshRenderer> body;
  engine::Ref<engine::SkinnedMeshRenderer> fur;
};

// Finds the two renderers under `model`, also while the model is hidden. Logs an error for each
// one the model lacks; that renderer stays unset and is skipped when dressing.
WolfRenderers FindWolfRenderers(const engine::GameObject* model, engine::Log& log);

// The saved index under `key` when it names an element of a scene list of `count` elements, else
// 0 with a warning (a saved look from a build with longer lists must not leave the wolf undressed).
int SavedLookIndex(const engine::PlayerPrefs& prefs, const SavedInt& key, std::size_t count,
                   engine::Log& log);

// Element `index` of a scene list, or null when the list has no such element.
template <class T>
const T* ElementAt(const std::vector<T>& list, int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return nullptr;
  return &list[static_cast<std::size_t>(index)];
}

// Puts `list`[`index`] on `renderer`; an unset renderer or a missing element changes nothing.
void Wear(const engine::Ref<engine::SkinnedMeshRenderer>& renderer, const MaterialList& list, int index);

// Lights the fur's own material (a copy, so the scene's fur asset keeps its look) in `color`:
// the "_EmissionColor" property and the "_EMISSION" keyword.
void LightGlow(const engine::Ref<engine::SkinnedMeshRenderer>& fur, engine::Color color);

}  // namespace game
