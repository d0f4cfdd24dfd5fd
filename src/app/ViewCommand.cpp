#include <fmt/core.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/Commands.h"
#include "app/OutputPath.h"
#include "report/TraceReader.h"
#include "report/TraceViewer.h"

namespace app {

namespace {

struct ViewOptions {
  std::string trace;
  std::string out;
};

int View(const ViewOptions& o) {
  const nlohmann::json lines = report::TraceReader().ReadFile(o.trace);
  const report::TraceViewer viewer(lines, std::filesystem::path(o.trace).filename().string());
  MakeFolderOf("--output", o.out);
  viewer.Write(o.out);
  fmt::print("howl view: {} ({} lines of trace) written to {}\n", o.trace, lines.size(), o.out);
  return 0;
}

}  // namespace

void AddViewCommand(CLI::App& app, int& exitCode) {
  auto o = std::make_shared<ViewOptions>();
  auto* view = app.add_subcommand(
      "view",
      "Write a self-contained page that replays a trace (howl play --trace, howl fleet --trace) from above");
  view->add_option("FILE", o->trace, "The trace")->required()->check(CLI::ExistingFile);
  view->add_option("-o,--output", o->out, "The page to write (HTML)")->required()->check(OutputFile());
  view->callback([o, &exitCode] {
    try {
      exitCode = View(*o);
    } catch (const std::exception& e) {
      fmt::print(stderr, "howl view: {}\n", e.what());
      exitCode = 1;
    }
  });
}

}  // namespace app
