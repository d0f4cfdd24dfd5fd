#include "game/customisation/WolfLook.h"

#include <string>

#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "game/flow/SavedKeys.h"

namespace game {

WolfRenderers FindWolfRenderers(const engine::GameObject* model, engine::Log& log) {
  WolfRenderers found;
  std::vector<engine::SkinnedMeshRenderer*> renderers;
  if (model) model->GetComponentsInChildren(renderers, /*includeInactive=*/true);
  if (!renderers.empty()) found.body = renderers[0];
  if (renderers.size() > 1) found.fur = renderers[1];
  if (!found.body) log.Error("The wolf model has no body renderer to dress");
  if (!found.fur) log.Error("The wolf model has no fur renderer to dress");
  return found;
}

int SavedLookIndex(const engine::PlayerPrefs& prefs, const SavedInt& key, std::size_t count,
                   engine::Log& log) {
  int saved = key.Get(prefs);
  if (saved >= 0 && static_cast<std::size_t>(saved) < count) return saved;
  log.Warning("Saved " + std::string(key.key) + " " + std::to_string(saved) + " is not one of the " +
              std::to_string(count) + " in this scene; using 0");
  return 0;
}

void Wear(const engine::Ref<engine::SkinnedMeshRenderer>& renderer, const MaterialList& list, int index) {
  engine::SkinnedMeshRenderer* r = renderer.get();
  const std::shared_ptr<engine::Material>* material = ElementAt(list, index);
  if (r && material) r->SetMaterial(*material);
}

void LightGlow(const engine::Ref<engine::SkinnedMeshRenderer>& fur, engine::Color color) {
  engine::SkinnedMeshRenderer* r = fur.get();
  if (!r || !r->material()) return;
  auto own = std::make_shared<engine::Material>(*r->material());
  // The glow burns at intensity 1, which is 1 in gamma space too: the colour goes on as it is.
  own->SetColor("_EmissionColor", color);
  own->EnableKeyword("_EMISSION");
  r->SetMaterial(std::move(own));
}

}  // namespace game
