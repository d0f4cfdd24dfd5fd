#include "engine/SceneManager.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/World.h"

namespace engine {

void SceneManager::SetBuilder(int index, Builder build) {
  if (Valid(index)) scenes_[static_cast<std::size_t>(index)].build = std::move(build);
}

int SceneManager::IndexOf(const std::string& name) const {
  for (std::size_t i = 0; i < scenes_.size(); ++i)
    if (scenes_[i].name == name) return static_cast<int>(i);
  return -1;
}

void SceneManager::LoadScene(int index) {
  if (!Valid(index)) {
    engine_.log().Error("Scene with build index " + std::to_string(index) + " is not in the build list");
    return;
  }
  pending_ = index;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int index) {
  auto op = std::make_shared<AsyncOperation>();
  if (!Valid(index)) {
    engine_.log().Error("Scene with build index " + std::to_string(index) + " is not in the build list");
    return op;
  }
  op->sceneIndex_ = index;
  op->framesLeft_ = asyncFrames_;
  loading_.push_back(op);
  return op;
}

void SceneManager::EndOfFrame() {
  int activate = -1;
  std::shared_ptr<AsyncOperation> finished;
  for (auto& op : loading_) {
    if (op->framesLeft_ > 0) {
      --op->framesLeft_;
      op->progress_ = 0.9f * static_cast<float>(asyncFrames_ - op->framesLeft_) / static_cast<float>(asyncFrames_);
      continue;
    }
    if (op->allow_ && !finished) {
      finished = op;
      activate = op->sceneIndex_;
    }
  }
  if (pending_ >= 0) {  // an immediate load wins over background ones, as on the device
    activate = pending_;
    finished = nullptr;
  }
  pending_ = -1;
  if (activate < 0) return;
  if (finished) std::erase(loading_, finished);
  Activate(activate);
  if (finished) {
    finished->progress_ = 1;
    finished->done_ = true;
    finished->completed.Invoke();
  }
}

void SceneManager::Activate(int index) {
  World& world = engine_.world();
  world.UnloadSceneObjects();
  active_ = {index, scenes_[static_cast<std::size_t>(index)].name};
  ++loadCount_;
  {
    Batch batch(world);
    try {
      if (const Builder& build = scenes_[static_cast<std::size_t>(index)].build) build(engine_);
    } catch (const std::exception& e) {
      engine_.log().Error("Building scene '" + active_.name + "' failed: " + e.what());
    }
  }
  sceneLoaded.Invoke(active_);
}

}  // namespace engine
