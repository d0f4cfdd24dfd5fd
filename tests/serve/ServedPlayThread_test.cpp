#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <thread>

#include "engine/Runner.h"
#include "scenes/Playthrough.h"
#include "serve/ServedPlay.h"
#include "sim/Install.h"

namespace {

// One page on the server's threads while the game's loop runs: it reads the stream, starts chapter
// 1 and holds the stick until the stream shows the wolf north of where it began. The run stops once
// the page has seen that (or after a generous wall-clock cap) and its summary counts nothing lost.
TEST(ServedPlayThread, APageOnTheServersThreadsPlaysWhileTheLoopRuns) {
  engine::Runner runner;
  const sim::Simulation simulation = sim::Install(runner.engine());
  scenes::Playthrough playthrough(runner, {});
  serve::ServedPlay served(runner, simulation, {serve::ServeAddress::Parse("127.0.0.1:0"), 20});
  const std::string url = served.Url();
  const int port = std::stoi(url.substr(url.rfind(':') + 1));
  const std::string key = url.substr(url.find("k=") + 2);

  std::atomic<bool> moved{false};
  std::thread page([&] {
    httplib::Client stream("127.0.0.1", port), input("127.0.0.1", port);
    std::string buffer, seat;
    bool started = false, hinted = false, pushing = false;
    std::set<int> wolves;
    double startZ = 0;
    auto post = [&](const char* body) {
      (void)input.Post(("/input?k=" + key + "&seat=" + seat).c_str(), body, "application/json");
    };
    stream.Get(("/events?k=" + key).c_str(), [&](const char* data, std::size_t size) {
      buffer.append(data, size);
      for (std::size_t end; (end = buffer.find("\n\n")) != std::string::npos; buffer.erase(0, end + 2)) {
        const std::string event = buffer.substr(0, end);
        if (seat.empty() && event.find("\"seat\":\"") != std::string::npos) {
          const auto at = event.find("\"seat\":\"") + 8;
          seat = event.substr(at, event.find('"', at) - at);
        }
        const bool ui = event.find(R"("k":"ui")") != std::string::npos;
        if (!started && ui && event.find(R"("locked":0)") != std::string::npos) {
          started = true;
          post(R"({"press":"LevelSelection/Play"})");
        }
        if (!hinted && ui && event.find("WalkHint/Ok") != std::string::npos) {
          hinted = true;
          post(R"({"key":"Enter"})");
        }
        if (hinted && !pushing && ui && event.find("WalkHint") == std::string::npos) {
          pushing = true;
          post(R"({"sx":0,"sy":1})");
        }
        if (event.rfind("data: ", 0) != 0) continue;
        const auto line = nlohmann::json::parse(event.substr(6));
        if (line["k"] == "ent" && line["c"] == "wolf") wolves.insert(line["id"].get<int>());
        if (line["k"] == "f")
          for (const auto& e : line["e"])
            if (wolves.contains(e[0].get<int>())) {  // the one shown: the chapter's
              if (!pushing) startZ = e[2];
              if (pushing && e[2].get<double>() > startZ + 1) moved = true;
            }
        if (event.find(R"("k":"over")") != std::string::npos) return false;
      }
      return true;
    });
  });
  const auto start = std::chrono::steady_clock::now();
  const scenes::PlaySummary summary = served.Run(playthrough, [&] {
    return moved.load() || std::chrono::steady_clock::now() - start > std::chrono::seconds(20);
  });
  page.join();
  EXPECT_TRUE(moved);
  EXPECT_TRUE(summary.notes.empty());
  EXPECT_TRUE(summary.leftEarly);
}

}  // namespace
