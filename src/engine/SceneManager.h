#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Event.h"

namespace engine {

class Engine;

struct Scene {
  int buildIndex = -1;
  std::string name;
};

// A background scene load. Progress climbs to 0.9 while loading; with activation held back it
// stays there until `SetAllowSceneActivation(true)`, and the scene switches at the end of a later
// frame, after which `isDone` is true and progress is 1.
class AsyncOperation {
 public:
  [[nodiscard]] float progress() const { return progress_; }
  [[nodiscard]] bool isDone() const { return done_; }
  [[nodiscard]] bool allowSceneActivation() const { return allow_; }
  void SetAllowSceneActivation(bool allow) { allow_ = allow; }
  Event<> completed;

 private:
  friend class SceneManager;
  int sceneIndex_ = -1;
  int framesLeft_ = 0;
  float progress_ = 0;
  bool allow_ = true;
  bool done_ = false;
};

// The build list of scenes by number and name, and scene changes. A change unloads every object
// not kept across loads, builds the new scene (inside a batch, so Awake runs once all its objects
// exist) and then raises `sceneLoaded`. Changes happen at the end of the frame that asked.
class SceneManager {
 public:
  using Builder = std::function<void(Engine&)>;
  struct Entry {
    std::string name;
    Builder build;
  };

  explicit SceneManager(Engine& engine) : engine_(engine) {}

  void SetBuildList(std::vector<Entry> scenes) { scenes_ = std::move(scenes); }
  // Replaces the builder of one scene, keeping its number and name.
  void SetBuilder(int index, Builder build);
  [[nodiscard]] int sceneCountInBuildSettings() const { return static_cast<int>(scenes_.size()); }
  [[nodiscard]] const Scene& GetActiveScene() const { return active_; }
  [[nodiscard]] int IndexOf(const std::string& name) const;

  void LoadScene(int index);
  void LoadScene(const std::string& name) { LoadScene(IndexOf(name)); }
  std::shared_ptr<AsyncOperation> LoadSceneAsync(int index);
  std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name) { return LoadSceneAsync(IndexOf(name)); }
  // Frames a background load takes to reach 0.9.
  void SetAsyncLoadFrames(int frames) { asyncFrames_ = frames < 1 ? 1 : frames; }
  [[nodiscard]] int loadCount() const { return loadCount_; }

  Event<const Scene&> sceneLoaded;

  // End of frame: advances background loads and performs a due scene change.
  void EndOfFrame();

 private:
  void Activate(int index);
  [[nodiscard]] bool Valid(int index) const { return index >= 0 && index < sceneCountInBuildSettings(); }

  Engine& engine_;
  std::vector<Entry> scenes_;
  Scene active_;
  int pending_ = -1;
  std::vector<std::shared_ptr<AsyncOperation>> loading_;
  int asyncFrames_ = 3;
  int loadCount_ = 0;
};

}  // namespace engine
