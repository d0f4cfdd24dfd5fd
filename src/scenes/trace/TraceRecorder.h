#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Collider.h"
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Transform.h"
#include "scenes/trace/TraceLine.h"
#include "scenes/trace/TraceSink.h"
#include "scenes/trace/TraceWriter.h"
#include "sim/AdDecision.h"

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace scenes::trace {

// Frames from one sample to the next: ten a second at 60 frames a second.
inline constexpr int kEveryFrames = 6;

// Records what a person watching the screen and the map would see, into a trace (lines of JSON,
// described in the README): every `every`-th frame the places and headings of the wolf, the prey, the
// enemies, the meat and the guidance arrow that moved; the scene's walls, gates, goals, dangers,
// checkpoints, coins and safe points once per scene and chapter, then their changes; the chapter's
// start and end; the panels on screen; the stick, the attack button and the buttons pressed; the ad
// decisions once settled; and the SDK's state. It only reads: the game runs the same with it as
// without it. Lives on an object kept across scene loads, and records after everything else moved
// (LateUpdate).
class TraceRecorder final : public engine::Component {
 public:
  // Puts a recorder into `engine`'s world, writing to `writer`; `decisions` is the run's decision
  // record (may be null).
  static TraceRecorder& Attach(engine::Engine& engine, TraceSink& writer,
                               const std::vector<sim::AdDecision>* decisions, int every = kEveryFrames);

  // The run is over (its decision record finished): writes the last frame, every decision not yet
  // written and the end line.
  void Finish();

  [[nodiscard]] long long frames() const { return samples_; }

 protected:
  void LateUpdate(float deltaTime) override;

 private:
  struct Mover {
    engine::Ref<engine::Transform> at;
    int id = 0;
    float x = 0, z = 0;
    int heading = 0;
    bool shown = false;
    bool seen = false;  // written at least once
  };
  struct Fixture {
    engine::Ref<engine::GameObject> object;
    engine::Ref<engine::Component> part;  // the collider or goal whose state counts, when any
    int id = 0;
    bool on = false;
  };

  void Sample();
  void Rescan();
  void ScanFixtures();
  void AddFixture(engine::GameObject& object, engine::Component* part, const char* kind, float radius,
                  float width = 0, float depth = 0);
  void Track(engine::Transform& t, const char* kind);
  void WriteScene();
  void WriteChapter();
  void WriteMovers();
  void WriteFixtureChanges();
  void WritePanels();
  void WriteInputs();
  void WritePresses();
  void WriteDecisions(bool all);
  void WriteSdk();
  void HookButtons();
  [[nodiscard]] double now() const;
  void Emit() { writer_->Write(line_.End()); }

  TraceSink* writer_ = nullptr;
  const std::vector<sim::AdDecision>* decisions_ = nullptr;
  int every_ = kEveryFrames;
  int frame_ = 0;
  long long samples_ = 0;
  int nextId_ = 1;
  TraceLine line_;

  int sceneIndex_ = -1;
  int sceneLoads_ = -1;
  std::size_t objectCount_ = 0;
  std::vector<Mover> movers_;
  std::unordered_map<const engine::Transform*, std::size_t> moverIndex_;
  std::vector<Fixture> fixtures_;
  std::unordered_map<const engine::GameObject*, std::size_t> fixtureIndex_;
  std::vector<int> gone_;

  const void* chapterSession_ = nullptr;
  int chapter_ = 0;
  bool won_ = false, lost_ = false;

  std::vector<const engine::GameObject*> panels_, panelsNow_;  // the panels' objects, in order
  std::vector<std::size_t> roster_, rosterNow_;  // what the mover lists looked like at the last rescan
  std::vector<engine::Ref<engine::Component>> hooked_;
  std::vector<std::string> pressed_;  // since the last sample, filled by the buttons' listeners
  float stickX_ = 0, stickY_ = 0;
  bool attack_ = false;

  std::vector<bool> decisionWritten_;
  std::size_t firstUnwritten_ = 0;

  int session_ = -1;
  double ltv_ = -1;
  bool covered_ = false, paused_ = false, started_ = false;
};

}  // namespace scenes::trace
