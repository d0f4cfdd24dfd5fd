#pragma once

namespace engine {
class Engine;
}

namespace scenes {

// The builders of the four scenes of the build, each run inside the scene manager's batch.
// 0: the splash with the SDK, which holds the menu until its launch sequence lets it through
// (see SplashScene.h).
void BuildSplashScene(engine::Engine& engine);
// 1: chapter selection and the wolf customisation.
void BuildMenuScene(engine::Engine& engine);
// 2: the story session with its ten chapters.
void BuildStoryScene(engine::Engine& engine);
// 3: the open world.
void BuildOpenWorldScene(engine::Engine& engine);

}  // namespace scenes
