#pragma once

namespace engine {
class GameObject;
}

namespace game {

// The canvas with the touch controls of the running scene: the story session's, or in the open
// world (which has no session) the open-world manager's; null when neither scene is up.
[[nodiscard]] engine::GameObject* ControlsCanvas();

}  // namespace game
