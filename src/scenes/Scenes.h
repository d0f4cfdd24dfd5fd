#pragma once

namespace engine {
class Engine;
}

namespace scenes {

// The builders of the four scenes of the build, each run inside the scene manager's batch.
// 0: until the SDK's splash is bound, a minimal one: the ad service, then the menu.
void BuildSplashScene(engine::Engine& engine);
// 1: chapter selection and the wolf customisation.
void BuildMenuScene(engine::Engine& engine);
// 2: the story session with its ten chapters.
void BuildStoryScene(engine::Engine& engine);
// 3: the open world.
void BuildOpenWorldScene(engine::Engine& engine);

}  // namespace scenes
