#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/Ref.h"
#include "support/TestEngine.h"

using testing_support::EngineTest;

namespace {

class Scenes : public EngineTest {
 protected:
  Scenes() {
    std::vector<engine::SceneManager::Entry> list;
    for (const char* name : {"Splash", "MainMenu", "Story", "OpenWorld"})
      list.push_back({name, [this, name](engine::Engine& e) {
                        e.world().CreateGameObject(std::string(name) + "Root");
                        ++built;
                      }});
    engine().scenes().SetBuildList(std::move(list));
  }
  int built = 0;
  engine::SceneManager& scenes() { return engine().scenes(); }
};

TEST_F(Scenes, LoadReplacesTheSceneAtTheEndOfTheFrameAndKeepsPersistentObjects) {
  scenes().LoadScene(0);
  runner().Frame();
  auto& sdk = Make("SDK");
  world().DontDestroyOnLoad(sdk);
  engine::Ref<engine::GameObject> splashRoot = world().Find("SplashRoot");
  ASSERT_TRUE(splashRoot);

  std::vector<int> loaded;
  scenes().sceneLoaded.AddListener([&](const engine::Scene& s) { loaded.push_back(s.buildIndex); });
  scenes().LoadScene("MainMenu");
  EXPECT_TRUE(splashRoot);  // not before the end of the frame
  runner().Frame();
  EXPECT_FALSE(splashRoot);
  EXPECT_NE(world().Find("MainMenuRoot"), nullptr);
  EXPECT_NE(world().Find("SDK"), nullptr);
  EXPECT_EQ(scenes().GetActiveScene().name, "MainMenu");
  EXPECT_EQ(loaded, std::vector<int>{1});
}

TEST_F(Scenes, HeldBackgroundLoadActivatesOnlyWhenReleased) {
  auto op = scenes().LoadSceneAsync(1);
  op->SetAllowSceneActivation(false);
  runner().Frames(30);
  EXPECT_FLOAT_EQ(op->progress(), 0.9f);
  EXPECT_FALSE(op->isDone());
  EXPECT_EQ(built, 0);
  EXPECT_EQ(world().Find("MainMenuRoot"), nullptr);

  op->SetAllowSceneActivation(true);
  runner().Frame();
  EXPECT_TRUE(op->isDone());
  EXPECT_FLOAT_EQ(op->progress(), 1.0f);
  EXPECT_EQ(built, 1);
  EXPECT_NE(world().Find("MainMenuRoot"), nullptr);
  runner().Frames(5);
  EXPECT_EQ(built, 1);
}

TEST_F(Scenes, UnknownSceneIsReportedAndNothingChanges) {
  scenes().LoadScene(7);
  runner().Frame();
  EXPECT_TRUE(log().Contains("Scene with build index 7 is not in the build list"));
  EXPECT_EQ(scenes().loadCount(), 0);
}

}  // namespace
