#pragma once

#include <vector>

#include "engine/SceneManager.h"

namespace scenes {

// The four scenes of the build, by number: 0 splash (the SDK), 1 menu, 2 story, 3 open world.
[[nodiscard]] std::vector<engine::SceneManager::Entry> BuildList();

}  // namespace scenes
