#include <fmt/core.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/CommandBody.h"
#include "app/Commands.h"
#include "app/OutputPath.h"
#include "fleet/output/FleetOutput.h"
#include "platform/BoundedFile.h"
#include "report/PopulationFitReport.h"
#include "tune/ExportPlayers.h"
#include "tune/ExportReader.h"
#include "tune/PopulationFit.h"

namespace app {

namespace {

struct FitOptions {
  std::vector<std::string> exports;
  std::string out, report, tiers, appId, armParam;
  double utcOffset = 0;
  bool json = false, quiet = false;
  std::uint64_t seed = 1;
};

tune::CountryTiers ReadTiers(const std::string& path) {
  if (path.empty()) return {};
  std::string error;
  const std::optional<std::string> text = platform::ReadUpTo(path, 1u << 20, error);
  if (!text) throw std::invalid_argument("--tiers: cannot read " + path + ": " + error);
  auto tiers = tune::CountryTiers::FromJson(*text, error);
  if (!tiers) throw std::invalid_argument("--tiers " + path + ": " + error);
  return *tiers;
}

int RunFit(const FitOptions& o) {
  MakeFolderOf("-o", o.out);
  MakeFolderOf("--report", o.report);
  tune::PlayersOptions players{o.appId, o.utcOffset, ReadTiers(o.tiers)};
  tune::ExportPlayers gathered(players);
  tune::ExportReadOptions read;
  read.armParam = o.armParam;
  const std::vector<std::filesystem::path> paths(o.exports.begin(), o.exports.end());
  const tune::ExportReading reading =
      tune::ExportReader(read).Read(paths, [&](const tune::ExportRow& row) { gathered.Add(row); });
  for (const std::string& bad : reading.firstBad)
    fmt::print(stderr, "howl population fit: skipped {}\n", bad);
  if (reading.refused) throw std::invalid_argument(*reading.refused);
  const std::vector<tune::PlayerSummary> summaries = gathered.Summaries();
  if (!o.quiet)
    fmt::print(stderr,
               "howl population fit: {} rows of {} files, {} skipped, {} of other apps; {} players of {}\n",
               reading.rows, reading.files, reading.badRows, gathered.otherAppRows(), summaries.size(),
               gathered.appId().empty() ? "(no app id)" : gathered.appId());
  if (summaries.size() < 30)
    throw std::invalid_argument(fmt::format("{} players: a fit needs at least 30", summaries.size()));
  tune::FitSettings settings;
  settings.seed = o.seed;
  const tune::PopulationFitResult fit = tune::FitPopulation(summaries, settings);
  if (o.json)
    fmt::print("{}\n", tune::FitJson(fit).dump(2));
  else
    fmt::print("{}", tune::FitText(fit));
  if (!o.out.empty()) fleet::WriteWhole(o.out, tune::PopulationDocument(fit).dump(2) + "\n");
  if (!o.report.empty()) report::WritePopulationFitReport(o.report, tune::FitJson(fit));
  return 0;
}

}  // namespace

void AddPopulationCommand(CLI::App& app, int& exitCode) {
  auto* population = app.add_subcommand("population", "Population documents: fit one to an analytics export");
  population->require_subcommand(1);
  auto o = std::make_shared<FitOptions>();
  auto* fit = population->add_subcommand(
      "fit",
      "Read an analytics warehouse export (NDJSON rows, files or folders, gzip too) and write the population "
      "that plays like its players");
  fit->add_option("exports", o->exports, "Export files or folders")->required();
  fit->add_option("-o", o->out, "Write the population document here (for howl fleet --population)")
      ->check(OutputFile());
  fit->add_option("--report", o->report, "Write the export's curves beside the fitted population's as a page")
      ->check(OutputFile());
  fit->add_flag("--json", o->json, "Print every estimate, kept key and residual as JSON");
  fit->add_option("--utc-offset", o->utcOffset,
                  "The players' local time in hours from UTC, for the hours their sessions start at (default "
                  "0: UTC, as the fleet plays them)")
      ->check(CLI::Range(-12.0, 14.0));
  fit->add_option("--tiers", o->tiers, "Countries to tiers: a JSON object {\"US\": \"tier1\", ...}");
  fit->add_option("--app-id", o->appId, "Only the rows of this app_info.id (default: the most common)");
  fit->add_option(
      "--arm-param", o->armParam,
      "The event parameter or user property naming each player's arm of a test (fits the fatigue)");
  fit->add_option("--seed", o->seed, "Seed of the bootstrap intervals")->capture_default_str();
  fit->add_flag("--quiet", o->quiet, "No status line");
  fit->callback([o, &exitCode] { RunCommandBody("population fit", exitCode, [&] { return RunFit(*o); }); });
}

}  // namespace app
