#include "app/PlayTrace.h"

#include <fmt/core.h>

#include <CLI/CLI.hpp>
#include <functional>
#include <stdexcept>

#include "app/OutputPath.h"
#include "engine/Runner.h"
#include "scenes/trace/TraceLine.h"
#include "scenes/trace/TraceRecorder.h"
#include "sim/Install.h"

namespace app {

namespace {

constexpr int kEveryFrames = scenes::trace::kEveryFrames;

// The trace file, opened, with its head line: the version, the command and `more` fields.
std::unique_ptr<scenes::trace::TraceWriter> OpenTrace(
    const std::string& file, const char* command, double frameStep,
    const std::function<void(scenes::trace::TraceLine&)>& more) {
  std::unique_ptr<scenes::trace::TraceWriter> writer;
  try {
    writer = std::make_unique<scenes::trace::TraceWriter>(file);
  } catch (const std::exception& e) {
    throw std::invalid_argument(std::string("--trace: ") + e.what());
  }
  scenes::trace::TraceLine head;
  head.Begin("trace").FieldInt("v", 1).FieldText("cmd", command);
  more(head);
  head.FieldInt("every", kEveryFrames).Field("step", frameStep, 6);
  writer->Write(head.End());
  return writer;
}

}  // namespace

void AddTraceOption(CLI::App& command, std::string& file) {
  command
      .add_option("--trace", file, "Record the run into FILE (lines of JSON; see the README), for howl view")
      ->check(OutputFile());
}

std::unique_ptr<scenes::trace::TraceWriter> OpenFleetTrace(const std::string& file, std::uint64_t player,
                                                           std::uint64_t seed, double frameRate) {
  if (file.empty()) return nullptr;
  return OpenTrace(file, "fleet", 1 / frameRate, [&](scenes::trace::TraceLine& head) {
    head.FieldInt("player", static_cast<long long>(player)).FieldInt("seed", static_cast<long long>(seed));
  });
}

PlayTrace::PlayTrace(const std::string& file, engine::Runner& runner, const sim::Simulation& simulation,
                     std::uint32_t seed) {
  if (file.empty()) return;
  writer_ = OpenTrace(file, "play", runner.frameStep(),
                      [&](scenes::trace::TraceLine& head) { head.FieldInt("seed", seed); });
  recorder_ = &scenes::trace::TraceRecorder::Attach(runner.engine(), *writer_,
                                                    &simulation.decisions->decisions(), kEveryFrames);
}

PlayTrace::~PlayTrace() = default;

void PlayTrace::Finish(bool say) {
  if (!writer_) return;
  scenes::trace::TraceRecorder* recorder = recorder_.get();
  if (recorder) recorder->Finish();
  writer_->Close();
  if (say && recorder)
    fmt::print("  trace          {} ({:.1f} MB, {} samples), for howl view\n", writer_->file().string(),
               static_cast<double>(writer_->bytes()) / 1e6, recorder->frames());
}

}  // namespace app
