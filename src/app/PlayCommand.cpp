#include <fmt/core.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "app/Commands.h"
#include "app/DataFolder.h"
#include "engine/Runner.h"
#include "scenes/BuildList.h"

namespace app {

namespace {

struct PlayOptions {
  DataFolder folder;
  double seconds = 1;
  std::uint32_t seed = 1;
  bool verbose = false;
};

int Play(const PlayOptions& options) {
  engine::Runner runner(options.seed);
  engine::Engine& engine = runner.engine();
  engine.log().AddSink<engine::ConsoleSink>(options.verbose ? engine::LogLevel::Info
                                                            : engine::LogLevel::Warning);
  auto folder = options.folder.Resolve();
  engine.prefs().Open(folder);
  engine.scenes().SetBuildList(scenes::BuildList());
  engine.scenes().LoadScene(0);
  runner.Advance(options.seconds);
  const auto& scene = engine.scenes().GetActiveScene();
  fmt::print("howl play: scene {} \"{}\", {} frames, {:.2f} s of game time, store {}\n", scene.buildIndex,
             scene.name, engine.time().frameCount(), engine.time().time(), engine.prefs().path().string());
  return 0;
}

}  // namespace

void AddPlayCommand(CLI::App& app, int& exitCode) {
  auto options = std::make_shared<PlayOptions>();
  auto* play = app.add_subcommand("play", "Play the game headless and print what happened");
  options->folder.AddOption(*play);
  play->add_option("--seconds", options->seconds, "Seconds of play to simulate")
      ->check(CLI::NonNegativeNumber)
      ->capture_default_str();
  play->add_option("--seed", options->seed, "Seed of every random draw")->capture_default_str();
  play->add_flag("-v,--verbose", options->verbose, "Print every log line, not only warnings and errors");
  play->callback([options, &exitCode] {
    try {
      exitCode = Play(*options);
    } catch (const std::exception& e) {
      fmt::print(stderr, "howl play: {}\n", e.what());
      exitCode = 2;
    }
  });
}

}  // namespace app
