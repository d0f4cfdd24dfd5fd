// One steady frame of a busy scene: 200 components doing trivial work in Update, 50 trigger
// volumes and 10 bodies moving through them. Reports time per frame and heap allocations per
// frame (the goal is none), and the same frame's cost split by pass. A last pair of worlds shows
// that components with nothing to do cost nothing: 20 updating components alone against the same
// 20 among 480 that never update (the goal is within 1.5 times).
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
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

// The phases of Engine::Step, each timed on its own (the clock reads add some tens of nanoseconds
// to each): fixed steps with their physics, Update, routines and tweens, LateUpdate, end of frame.
class PassClock {
 public:
  explicit PassClock(benchmark::State& state) : state_(state) {}
  template <class F>
  void Time(const char* pass, F&& f) {
    auto start = std::chrono::steady_clock::now();
    f();
    auto ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    state_.counters[pass].value += ns;
  }
  void Report() {
    for (auto& [name, counter] : state_.counters) counter.flags = benchmark::Counter::kAvgIterations;
  }

 private:
  benchmark::State& state_;
};

void BM_SteadyFrameByPass(benchmark::State& state) {
  engine::Runner runner;
  engine::Engine& e = runner.engine();
  BuildScene(e);
  runner.Frames(600);
  constexpr double kStep = 1.0 / 60;
  PassClock clock(state);
  for (const char* pass : {"fixed_ns", "physics_ns", "update_ns", "routines_tweens_ns", "late_ns", "end_ns"})
    state.counters[pass] = 0;
  for (auto _ : state) {
    e.time().BeginFrame(kStep);
    e.clock().Advance(kStep);
    while (e.time().NextFixedStep()) {
      clock.Time("fixed_ns", [&] {
        e.world().RunPendingStarts();
        e.world().FixedUpdate(e.time().fixedDeltaTime());
      });
      clock.Time("physics_ns", [&] { e.physics().Step(); });
    }
    clock.Time("update_ns", [&] {
      e.world().RunPendingStarts();
      e.world().Update(e.time().deltaTime());
    });
    clock.Time("routines_tweens_ns", [&] {
      e.scheduler().ResumeFramePhase();
      e.tweens().Update(e.time().deltaTime(), e.time().unscaledDeltaTime());
    });
    clock.Time("late_ns", [&] { e.world().LateUpdate(e.time().deltaTime()); });
    clock.Time("end_ns", [&] {
      e.scheduler().ResumeEndOfFramePhase();
      e.world().FlushDestroyed();
      e.scheduler().Collect();
      e.scenes().EndOfFrame();
    });
  }
  clock.Report();
}
BENCHMARK(BM_SteadyFrameByPass)->Unit(benchmark::kNanosecond);

// A component that has nothing to do each frame.
class Idle : public engine::Component {};

// `updating` spinners among `idle` others: every 25th component spins; of the rest, half sit on
// objects kept out of play (as closed panels do) and half have no per-frame hook.
void BuildCrowd(engine::Engine& e, int updating, int idle) {
  engine::World& w = e.world();
  auto& hidden = w.CreateGameObject("hidden");
  hidden.SetActive(false);
  for (int i = 0, spun = 0, rested = 0; spun < updating || rested < idle; ++i) {
    if ((i % 25 == 0 && spun < updating) || rested == idle) {
      w.CreateGameObject("spinner").AddComponent<Spinner>();
      ++spun;
    } else if (rested++ % 2) {
      w.CreateGameObject("idle").AddComponent<Idle>();
    } else {
      w.CreateGameObject("closed", &hidden.transform()).AddComponent<Spinner>();
    }
  }
}

void BM_IdleComponentsCostNothing(benchmark::State& state) {
  engine::Runner alone, crowded;
  BuildCrowd(alone.engine(), 20, 0);
  BuildCrowd(crowded.engine(), 20, 480);
  alone.Frames(60);
  crowded.Frames(60);
  PassClock clock(state);
  state.counters["alone_ns"] = 0;
  state.counters["crowded_ns"] = 0;
  for (auto _ : state) {
    clock.Time("alone_ns", [&] { alone.Frame(); });
    clock.Time("crowded_ns", [&] { crowded.Frame(); });
  }
  const double ratio = state.counters["crowded_ns"].value / state.counters["alone_ns"].value;
  clock.Report();
  state.counters["crowded_over_alone"] = ratio;
}
BENCHMARK(BM_IdleComponentsCostNothing)->Unit(benchmark::kNanosecond);

}  // namespace

// The replacement pair counts every allocation of the process; GCC cannot see that this new and
// this delete belong together.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}

BENCHMARK_MAIN();
