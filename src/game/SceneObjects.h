#pragma once

#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/Text.h"

#include <string>

namespace game {

// Shows or hides a scene object the scene may have left unset; an unset one is skipped so that
// the rest of an operation still runs.
inline void SetShown(const engine::Ref<engine::GameObject>& object, bool shown) {
  if (engine::GameObject* o = object.get()) o->SetActive(shown);
}

// Writes a label the scene may have left unset.
inline void SetLabel(const engine::Ref<engine::Text>& label, std::string text) {
  if (engine::Text* t = label.get()) t->SetText(std::move(text));
}

inline void SetLabel(const engine::Ref<engine::Text>& label, int number) {
  SetLabel(label, std::to_string(number));
}

}  // namespace game
