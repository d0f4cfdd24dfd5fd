#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Runner.h"
#include "engine/World.h"

namespace testing_support {

// A fresh engine per test, stepping 1/60 s frames, with every log line captured.
class EngineTest : public ::testing::Test {
 protected:
  EngineTest()
      : runner_(std::make_unique<engine::Runner>()), log_(&runner_->engine().log().AddSink<engine::CaptureSink>()) {}
  // The engine goes before the members of derived fixtures, which its last callbacks may still use.
  void TearDown() override { runner_.reset(); }

  engine::Engine& engine() { return runner_->engine(); }
  engine::World& world() { return runner_->engine().world(); }
  engine::Runner& runner() { return *runner_; }
  const engine::CaptureSink& log() const { return *log_; }
  engine::GameObject& Make(const std::string& name, engine::Transform* parent = nullptr) {
    return world().CreateGameObject(name, parent);
  }

 private:
  std::unique_ptr<engine::Runner> runner_;
  engine::CaptureSink* log_;
};

// Appends the name of every hook it receives, tagged with the component's label.
class Recorder : public engine::Component {
 public:
  explicit Recorder(std::vector<std::string>* out, std::string label = "c") : out_(out), label_(std::move(label)) {}

 protected:
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void FixedUpdate(float) override { Note("FixedUpdate"); }
  void Update(float) override { Note("Update"); }
  void LateUpdate(float) override { Note("LateUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }

 private:
  void Note(const char* hook) { out_->push_back(label_ + "." + hook); }
  std::vector<std::string>* out_;
  std::string label_;
};

}  // namespace testing_support
