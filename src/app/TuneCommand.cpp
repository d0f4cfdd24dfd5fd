#include <fmt/core.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

#include "app/CommandBody.h"
#include "app/CommandLine.h"
#include "app/Commands.h"
#include "app/OutputPath.h"
#include "fleet/distribute/Workers.h"
#include "fleet/life/Economics.h"
#include "fleet/life/GameSession.h"
#include "fleet/life/Population.h"
#include "fleet/output/FleetOutput.h"
#include "platform/BoundedFile.h"
#include "platform/BoundedJson.h"
#include "quintara/config/AdConfigCheck.h"
#include "quintara/utils/ShippedResources.h"
#include "report/TuneReport.h"
#include "sim/SimProfile.h"
#include "tune/CandidateFleet.h"
#include "tune/LtvThresholds.h"
#include "tune/SearchSpace.h"
#include "tune/TuneOutput.h"
#include "tune/Tuner.h"

namespace app {

namespace {

struct TuneCommandOptions {
  std::string space;
  tune::TuneOptions tune;
  int workers = 0;
  std::string population, simProfile;
  std::string json, report, outConfig, outTemplate;
  double templatePercent = 10;
  bool quiet = false;
  std::string commandLine;
};

struct LtvOptions {
  std::uint64_t players = 2000;
  int days = 3;
  std::uint64_t seed = 1;
  int workers = 0;
  std::string population, adsConfig, out;
  bool quiet = false;
};

constexpr std::size_t kMaxDocumentBytes = 4u << 20;

std::string ReadFile(const std::string& option, const std::string& path) {
  std::string why;
  std::optional<std::string> text = platform::ReadUpTo(path, kMaxDocumentBytes, why);
  if (!text) throw std::invalid_argument(option + ": cannot read " + path + ": " + why);
  if (text->size() > kMaxDocumentBytes)
    throw std::invalid_argument(
        fmt::format("{}: {} is larger than {} MB", option, path, kMaxDocumentBytes >> 20));
  return std::move(*text);
}

nlohmann::json ReadJsonDocument(const std::string& option, const std::string& path) {
  const platform::BoundedJson doc =
      platform::ReadBoundedJson(ReadFile(option, path), {kMaxDocumentBytes, 64});
  if (!doc.ok()) throw std::invalid_argument(fmt::format("{}: {}: {}", option, path, doc.error));
  return doc.value;
}

fleet::Population ReadPopulationOption(const std::string& path) {
  if (path.empty()) return {};
  const fleet::PopulationReading reading = fleet::ReadPopulation(ReadFile("--population", path));
  for (const auto& f : reading.findings)
    fmt::print(stderr, "{}:{}: {}: {}{}{}\n", path, f.line, f.error ? "error" : "warning", f.path,
               f.path.empty() ? "" : ": ", f.message);
  if (!reading.population)
    throw std::invalid_argument(fmt::format("--population {}: {} error(s)", path, reading.errors()));
  return *reading.population;
}

fleet::WorldInputs WorldOf(const std::string& simProfile) {
  fleet::WorldInputs world;
  world.profile = fleet::DefaultEconomics();
  if (!simProfile.empty()) {
    std::string error;
    auto read = sim::SimProfile::FromFile(simProfile, &error);
    if (!read) throw std::invalid_argument("--sim-profile " + simProfile + ": " + error);
    world.profile = *read;
  }
  return world;
}

// Every output's folder made before the search starts (the paths were checked as the command line was
// read), so a long search never ends in a path that cannot be written.
void MakeOutputFolders(std::initializer_list<std::pair<const char*, const std::string*>> outputs) {
  for (const auto& [option, path] : outputs) MakeFolderOf(option, *path);
}

// The space read and checked against its base documents: each finding on a line of its own (FILE:LINE:
// path: message), exit 1 when there is any.
tune::SearchSpace ReadSpace(const std::string& path, nlohmann::json& baseAds, nlohmann::json& baseRemote,
                            int& exitCode) {
  const std::string text = ReadFile("SPACE", path);
  tune::SearchSpaceReading reading = tune::ReadSearchSpace(text);
  std::vector<tune::SpaceFinding> findings = reading.findings;
  if (reading.space) {
    if (reading.space->baseAds.empty()) {
      const auto shipped = quintara::ShippedResource("AdsConfig");
      baseAds = nlohmann::json::parse(shipped ? std::string(*shipped) : std::string("{}"));
    } else {
      baseAds = ReadJsonDocument("base.ads", reading.space->baseAds);
    }
    if (!reading.space->baseRemote.empty()) {
      baseRemote = ReadJsonDocument("base.remote", reading.space->baseRemote);
      if (!baseRemote.is_object())
        throw std::invalid_argument("base.remote: " + reading.space->baseRemote +
                                    " is not an object of key to value");
    }
    const std::vector<tune::SpaceFinding> more = tune::CheckAgainstBase(*reading.space, baseAds, text);
    findings.insert(findings.end(), more.begin(), more.end());
  }
  for (const tune::SpaceFinding& f : findings)
    fmt::print(stderr, "{}:{}: error: {}{}{}\n", path, f.line, f.path, f.path.empty() ? "" : ": ", f.message);
  if (!findings.empty()) {
    exitCode = 1;
    throw std::invalid_argument(fmt::format("{}: {} finding(s), no search", path, findings.size()));
  }
  return *reading.space;
}

void WriteOutConfig(const std::string& path, const tune::TuneResult& result) {
  const std::string& text = result.candidates[result.best].candidate.adsConfig;
  const quintara::config::ConfigCheck check = quintara::config::CheckAdConfig(text);
  if (!check.accepted)
    throw std::runtime_error("--out-config: the recommended document does not pass the check");
  fleet::WriteWhole(path, text + "\n");
}

int RunTune(TuneCommandOptions& o, int& exitCode) {
  nlohmann::json baseAds, baseRemote;
  const tune::SearchSpace space = ReadSpace(o.space, baseAds, baseRemote, exitCode);
  const fleet::Population population = ReadPopulationOption(o.population);
  MakeOutputFolders({{"--json", &o.json},
                     {"--report", &o.report},
                     {"--out-config", &o.outConfig},
                     {"--out-template", &o.outTemplate}});
  const int workers = o.workers > 0 ? o.workers : fleet::Workers::Cores();
  const tune::CandidateBuilder builder(space, baseAds, baseRemote);
  tune::GameFleet candidates(WorldOf(o.simProfile), workers);
  const auto started = std::chrono::steady_clock::now();
  tune::Tuner tuner(space, builder, candidates, population, o.tune, [&](const std::string& line) {
    if (o.quiet) return;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    fmt::print(stderr, "{}  [{:.0f} s]\n", line, seconds);
  });
  if (!o.quiet)
    fmt::print(stderr, "howl tune: {} on {} workers: {} players × {} days, holdout {}, budget {}, seed {}\n",
               o.space, workers, o.tune.players, o.tune.days, o.tune.holdout, o.tune.budget, o.tune.seed);
  const tune::TuneResult result = tuner.Run();
  fmt::print("{}", tune::TuneText(result, space));
  if (!o.json.empty()) fleet::WriteWhole(o.json, tune::TuneJson(result, space).dump(2) + "\n");
  if (!o.report.empty()) report::WriteTuneReport(o.report, tune::TuneJson(result, space), o.commandLine);
  if (!o.outConfig.empty()) WriteOutConfig(o.outConfig, result);
  if (!o.outTemplate.empty())
    fleet::WriteWhole(o.outTemplate,
                      tune::ConfirmationTemplate(result, space, o.templatePercent).dump(2) + "\n");
  if (!o.quiet) {
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    fmt::print(stderr, "howl tune: {} player-lives in {:.0f} s\n", result.lives, seconds);
  }
  return 0;
}

int RunLtv(const LtvOptions& o) {
  MakeFolderOf("-o", o.out);
  const fleet::Population population = ReadPopulationOption(o.population);
  fleet::WorldInputs world = WorldOf("");
  if (!o.adsConfig.empty()) world.adsConfig = ReadFile("--ads-config", o.adsConfig);
  const int workers = o.workers > 0 ? o.workers : fleet::Workers::Cores();
  tune::LtvThresholds ltv(world, population, {o.players, o.days, o.seed, 0}, workers);
  if (!o.quiet)
    fmt::print(stderr, "howl tune ltv: {} players × {} days on {} workers: measuring day-0 revenue\n",
               o.players, o.days, workers);
  const tune::LtvFit fit = ltv.Fit();
  if (!o.quiet) fmt::print(stderr, "howl tune ltv: replaying the fleet with the fitted thresholds\n");
  const tune::LtvCheck check = ltv.Check(fit);
  fmt::print("{}", tune::LtvText(fit, check));
  if (!o.out.empty()) fleet::WriteWhole(o.out, tune::LtvDocument(fit).dump(2) + "\n");
  return check.allWithin ? 0 : 1;
}

void AddLtvCommand(CLI::App& tune, int& exitCode) {
  auto o = std::make_shared<LtvOptions>();
  auto* ltv = tune.add_subcommand(
      "ltv",
      "Fit the LTVjson_Android thresholds that make each AdLTV_OneDay_TopXXPercent event's promise true");
  ltv->add_option("--players", o->players, "Installs to simulate")
      ->check(CLI::Range(30, 10000000))
      ->capture_default_str();
  ltv->add_option("--days", o->days, "Calendar days to simulate (day 0 must end in the run)")
      ->check(CLI::Range(2, 60))
      ->capture_default_str();
  ltv->add_option("--seed", o->seed, "Seed of the run")->capture_default_str();
  ltv->add_option("--workers", o->workers, "Worker threads (default: all cores)")->check(CLI::Range(1, 1024));
  ltv->add_option("--population", o->population, "Population document (JSON; default: the embedded one)");
  ltv->add_option("--ads-config", o->adsConfig, "Ad configuration document (default: the shipped one)");
  ltv->add_option("-o", o->out, "Write the LTVjson_Android document here")->check(OutputFile());
  ltv->add_flag("--quiet", o->quiet, "No status lines");
  ltv->callback([o, &exitCode] { RunCommandBody("tune ltv", exitCode, [&] { return RunLtv(*o); }); });
}

}  // namespace

void AddTuneCommand(CLI::App& app, int& exitCode) {
  auto o = std::make_shared<TuneCommandOptions>();
  auto* tune = app.add_subcommand(
      "tune",
      "Search ad configurations on the simulated fleet: the best candidate, checked on fresh players");
  tune->add_option("space", o->space,
                   "The search space (JSON): base, knobs, objective, constraints; see the README");
  tune->add_option("--players", o->tune.players, "Players the best candidates are played on")
      ->check(CLI::Range(30, 10000000))
      ->capture_default_str();
  tune->add_option("--days", o->tune.days, "Calendar days of each fleet (cohort day N-2 is the last reached)")
      ->check(CLI::Range(2, 365))
      ->capture_default_str();
  tune->add_option("--holdout", o->tune.holdout,
                   "Fresh players (another seed) the recommendation is checked on")
      ->check(CLI::Range(30, 10000000))
      ->capture_default_str();
  tune->add_option("--budget", o->tune.budget, "Distinct candidates proposed, the base included")
      ->check(CLI::Range(1, 10000))
      ->capture_default_str();
  tune->add_option("--workers", o->workers, "Worker threads (default: all cores)")
      ->check(CLI::Range(1, 1024));
  tune->add_option("--seed", o->tune.seed, "Seed of the search and of its players")->capture_default_str();
  tune->add_option("--population", o->population, "Population document (JSON; default: the embedded one)");
  tune->add_option("--sim-profile", o->simProfile, "Behaviour of the simulated ad networks (JSON file)")
      ->check(CLI::ExistingFile);
  tune->add_option("--json", o->json,
                   "Write the candidates, the recommendation and the robustness table here")
      ->check(OutputFile());
  tune->add_option("--report", o->report, "Write the search as a self-contained HTML page")
      ->check(OutputFile());
  tune->add_option("--out-config", o->outConfig, "Write the recommended ad configuration document here")
      ->check(OutputFile());
  tune->add_option(
          "--out-template", o->outTemplate,
          "Write a remote configuration template serving the recommendation to a percent of installs")
      ->check(OutputFile());
  tune->add_option("--template-percent", o->templatePercent, "The percent of installs the template serves")
      ->check(CLI::Range(0.000001, 100.0))
      ->capture_default_str();
  tune->add_flag("--quiet", o->quiet, "No progress lines");
  AddLtvCommand(*tune, exitCode);
  tune->callback([o, tune, &exitCode] {
    if (tune->get_subcommands().size() > 0 && tune->get_subcommands().front()->parsed()) return;
    if (o->space.empty()) {
      fmt::print(stderr, "howl tune: give a SPACE.json (see howl tune --help), or howl tune ltv\n");
      exitCode = 2;
      return;
    }
    o->commandLine = CommandLine(*tune);
    RunCommandBody("tune", exitCode, [&] { return RunTune(*o, exitCode); });
  });
}

}  // namespace app
