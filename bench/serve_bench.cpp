// howl play --serve at the frame rate: the game in real time (speed 1, 60 frames a second) with one
// page connected, which starts chapter 1 and holds the stick. Reports the share of one core the
// process used while serving (goal: at most 0.10), without the page's own thread, and the time
// from a posted stick to the first streamed frame that shows the wolf moving (goal: at most 50 ms
// on loopback).
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <pthread.h>
#include <time.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "engine/Runner.h"
#include "scenes/Playthrough.h"
#include "serve/ServedPlay.h"
#include "sim/Install.h"

namespace {

using Clock = std::chrono::steady_clock;

double CpuSeconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// The page: reads the stream, starts chapter 1, then pushes the stick north and times the first
// frame in which the wolf moved.
struct Page {
  std::string host;
  int port = 0;
  std::string key;
  std::atomic<bool> stop{false};
  double cpuSeconds = 0;
  double keyToFrameMs = -1;

  void Run() {
    httplib::Client stream(host, port), input(host, port);
    std::string seat, buffer, wolfId;
    Clock::time_point pushed{};
    bool started = false, hinted = false, moved = false;
    std::string wolfAt;
    auto post = [&](const std::string& body) {
      (void)input.Post(("/input?k=" + key + "&seat=" + seat).c_str(), body, "application/json");
    };
    stream.Get(("/events?k=" + key).c_str(), [&](const char* data, std::size_t size) {
      buffer.append(data, size);
      for (std::size_t end; (end = buffer.find("\n\n")) != std::string::npos; buffer.erase(0, end + 2)) {
        const std::string event = buffer.substr(0, end);
        if (seat.empty() && event.find("\"hello\"") != std::string::npos) {
          const auto at = event.find("\"seat\":\"") + 8;
          seat = event.substr(at, event.find('"', at) - at);
        }
        if (!started && event.find("LevelSelection/Play") != std::string::npos &&
            event.find(R"("locked":0)") != std::string::npos) {
          started = true;
          post(R"({"press":"LevelSelection/Play"})");
        }
        if (!hinted && event.find("WalkHint/Ok") != std::string::npos) {
          hinted = true;
          post(R"({"key":"Enter"})");
        }
        if (wolfId.empty() && event.find(R"("c":"wolf")") != std::string::npos) {
          const auto at = event.find("\"id\":") + 5;
          wolfId = event.substr(at, event.find(',', at) - at);
        }
        if (hinted && !wolfId.empty() && pushed == Clock::time_point{} &&
            event.find("WalkHint") == std::string::npos && event.find("\"k\":\"ui\"") != std::string::npos) {
          pushed = Clock::now();
          post(R"({"sx":0,"sy":1})");
        }
        if (pushed != Clock::time_point{} && !moved && event.find("\"k\":\"f\"") != std::string::npos &&
            event.find("[" + wolfId + ",") != std::string::npos) {
          moved = true;
          keyToFrameMs = std::chrono::duration<double, std::milli>(Clock::now() - pushed).count();
        }
      }
      return !stop;
    });
    cpuSeconds = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
  }
};

void ServeAtTheFrameRate(benchmark::State& state) {
  const double seconds = static_cast<double>(state.range(0));
  double share = 0, keyToFrame = -1;
  for (auto _ : state) {
    engine::Runner runner;
    const sim::Simulation simulation = sim::Install(runner.engine());
    scenes::Playthrough playthrough(runner, {});
    serve::ServedPlay served(runner, simulation, {serve::ServeAddress::Parse("127.0.0.1:0"), 1});
    const std::string url = served.Url();
    Page page;
    page.host = "127.0.0.1";
    page.port = std::stoi(url.substr(url.rfind(':') + 1));
    page.key = url.substr(url.find("k=") + 2);
    std::thread reader([&] { page.Run(); });
    const double cpuBefore = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
    const Clock::time_point start = Clock::now();
    (void)served.Run(playthrough,
                     [&] { return Clock::now() - start > std::chrono::duration<double>(seconds); });
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    const double cpu = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpuBefore;
    page.stop = true;
    reader.join();
    share = (cpu - page.cpuSeconds) / wall;
    keyToFrame = page.keyToFrameMs;
  }
  if (keyToFrame < 0) state.SkipWithError("the stick never moved the wolf in the stream");
  state.counters["cpu_share_of_a_core"] = share;
  state.counters["key_to_frame_ms"] = keyToFrame;
}

}  // namespace

BENCHMARK(ServeAtTheFrameRate)->Arg(8)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK_MAIN();
