// One steady frame of a busy scene: 200 components doing trivial work in Update, 50 trigger
// volumes and 10 bodies moving through them. Reports time per frame and heap allocations per
// frame (the goal is none).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>

#include "engine/Collider.h"
#include "engine/Engine.h"
#include "engine/Runner.h"

namespace {

std::atomic<long long> g_allocations{0};

class Spinner : public engine::Component {
 public:
  float angle = 0;

 protected:
  void Update(float dt) override { angle += 90 * dt; }
};

class Mover : public engine::Component {
 public:
  explicit Mover(float phase) : phase_(phase) {}

 protected:
  void Update(float dt) override {
    t_ += dt;
    transform().SetPosition({20 * std::sin(t_ + phase_), 0, 2 * phase_});
  }

 private:
  float phase_, t_ = 0;
};

class Sensor : public engine::Component {
 public:
  int events = 0;

 protected:
  void OnTriggerEnter(engine::Collider&) override { ++events; }
  void OnTriggerStay(engine::Collider&) override { ++events; }
  void OnTriggerExit(engine::Collider&) override { ++events; }
};

void BuildScene(engine::Engine& e) {
  engine::World& w = e.world();
  for (int i = 0; i < 200; ++i) w.CreateGameObject("spinner").AddComponent<Spinner>();
  for (int i = 0; i < 50; ++i) {
    auto& zone = w.CreateGameObject("zone");
    zone.transform().SetPosition({static_cast<float>(i % 10) * 4 - 20, 0, static_cast<float>(i / 10) * 4});
    if (i % 2)
      zone.AddComponent<engine::BoxCollider>(engine::Vector3{2, 2, 2}).SetIsTrigger(true);
    else
      zone.AddComponent<engine::SphereCollider>(1.5f).SetIsTrigger(true);
    zone.AddComponent<Sensor>();
  }
  for (int i = 0; i < 10; ++i) {
    auto& body = w.CreateGameObject("body");
    body.AddComponent<engine::SphereCollider>(0.5f);
    body.AddComponent<engine::Rigidbody>();
    body.AddComponent<Mover>(static_cast<float>(i));
  }
}

void BM_SteadyFrame(benchmark::State& state) {
  engine::Runner runner;
  BuildScene(runner.engine());
  runner.Frames(600);  // warm up: every list has grown to its steady size
  long long before = g_allocations.load();
  long long frames = 0;
  for (auto _ : state) {
    runner.Frame();
    ++frames;
  }
  long long allocations = g_allocations.load() - before;
  state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
  state.counters["contacts"] = static_cast<double>(runner.engine().physics().contactCount());
}
BENCHMARK(BM_SteadyFrame)->Unit(benchmark::kNanosecond);

}  // namespace

// The replacement pair counts every allocation of the process; GCC cannot see that this new and
// this delete belong together.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

BENCHMARK_MAIN();
