#pragma once

#include "quintara/launch/SdkObject.h"

namespace engine {
class Engine;
}

namespace scenes {

// Scene 0 as the shipped build has it: the SDK's object (the facade with every manager, the
// inactive ByteBrew, attribution and rewarded-interstitial objects, the app-open backdrop and the
// no-internet dialog), the SDK's rating dialog, the gameplay ad service bound to the SDK's display
// API, and the loading bar. The facade holds the menu's load until its launch sequence lets it
// through. Builds without outside services (no service registry) get the plain splash instead:
// the ad service records the game's requests and the menu follows at once.
void BuildSdkSplash(engine::Engine& engine, const quintara::SdkSceneValues& values);
// The scene values scene 0 gives the SDK: the build list's scene names.
[[nodiscard]] quintara::SdkSceneValues SplashSdkValues();

}  // namespace scenes
