#pragma once

#include <string>

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace quintara {

class Quintara;
class OpenAdsManager;

// The scene values of the SDK's object that a splash scene sets.
struct SdkSceneValues {
  std::string SplashSceneName = "Splash";
  std::string MainMenuSceneName = "MainMenu";
  bool EnableByteBrew = false;
  bool EnableAppsflyer = true;
  bool EnableBannerOnInit = false;
  bool isChildDirected = false;
  // Unit ids: every network unit gets "<network>-<format>" unless a scene sets its own.
  std::string unitPrefixAdmob = "admob";
  std::string unitPrefixMax = "max";
};

// What the builder made.
struct SdkObject {
  engine::GameObject* root = nullptr;
  Quintara* facade = nullptr;
  OpenAdsManager* openAds = nullptr;
};

// The SDK's object of the splash scene: the facade with every format manager, the app-open
// manager, the review manager, the quality adjuster and the analytics starters on one object that
// survives every scene change; below it, inactive until the SDK switches them on, the rewarded
// interstitial, ByteBrew and attribution objects, the app-open backdrop and the no-internet dialog
// with its two layouts. Call it inside the scene's build.
SdkObject BuildSdkObject(engine::World& world, const SdkSceneValues& values = {});

}  // namespace quintara
