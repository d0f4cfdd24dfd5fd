#include <fmt/core.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "app/CommandBody.h"
#include "app/CommandLine.h"
#include "app/Commands.h"
#include "app/DataFolderLock.h"
#include "app/EventsExport.h"
#include "app/FiniteRange.h"
#include "app/FleetEstimate.h"
#include "app/Interruption.h"
#include "app/OutputPath.h"
#include "app/PlayFrontDoor.h"
#include "app/PlayTrace.h"
#include "app/WholeRange.h"
#include "engine/PlayerPrefs.h"
#include "engine/WholeFileBatch.h"
#include "fleet/compare/Arms.h"
#include "fleet/compare/ArmsComparison.h"
#include "fleet/compare/Variants.h"
#include "fleet/distribute/ExpectedWork.h"
#include "fleet/distribute/PartMerge.h"
#include "fleet/distribute/Ranks.h"
#include "fleet/distribute/RunConfiguration.h"
#include "fleet/distribute/Workers.h"
#include "fleet/life/Economics.h"
#include "fleet/life/GameSession.h"
#include "fleet/life/Life.h"
#include "fleet/life/Population.h"
#include "fleet/output/ArmsOutput.h"
#include "fleet/output/FleetOutput.h"
#include "fleet/output/LifeDetail.h"
#include "fleet/output/PlayerList.h"
#include "fleet/output/VariantsOutput.h"
#include "platform/BoundedFile.h"
#include "quintara/utils/AdConfig.h"
#include "report/BuildCommit.h"
#include "report/FleetReport.h"
#include "sim/RemoteTemplate.h"

namespace app {

namespace {

struct FleetOptions {
  std::uint64_t players = 1000;
  int days = 30;
  double installsOver = 0;
  int workers = 0;
  std::uint64_t seed = 1;
  double frameRate = 30;
  std::string population, adsConfig, remote, simProfile;
  std::string json, csv, keepStores, report;
  std::string exportEvents;  // a folder for each player's analytics events
  std::string trace;
  bool quiet = false;
  bool detail = false;
  bool overwrite = false;         // --keep-stores may replace the stores of an earlier fleet
  std::int64_t player = -1;       // one player of the fleet only
  std::vector<std::string> arms;  // NAME=SETUP, the control first
  std::string commandLine;        // as given, for the report's header
  std::string shard, out;         // play shard I/N only and write its part to `out`
};

struct MergeOptions {
  std::vector<std::string> parts;
  std::string json, csv, report;
  std::string commandLine;  // as given, for the report's header
  int workers = 0;
  bool quiet = false;
};

// The file's text, up to one byte past `maxBytes` (its reader then says it is too large); by
// default the largest input a fleet reads, for the digests of its inputs.
std::string ReadWhole(const std::string& option, const std::string& path,
                      std::size_t maxBytes = sim::kMaxRemoteBytes) {
  std::string why;
  std::optional<std::string> text = platform::ReadUpTo(path, maxBytes, why);
  if (!text) throw std::invalid_argument(option + ": cannot read " + path + ": " + why);
  return std::move(*text);
}

// A file to read and the option that named it, for messages.
struct NamedFile {
  std::string path, option;
};

// The remote file: a template, read once and resolved for each player, or key-to-value values.
void ReadRemote(const NamedFile& file, fleet::WorldInputs& inputs) {
  inputs.remoteValues = ReadWhole(file.option, file.path);
  if (!sim::LooksLikeRemoteTemplate(inputs.remoteValues)) return;
  sim::RemoteTemplateReading reading = sim::ReadRemoteTemplate(inputs.remoteValues);
  if (!reading.result)
    throw std::invalid_argument(file.option + " " + file.path + ": remote template: " + reading.error);
  for (const std::string& w : reading.result->warnings())
    fmt::print(stderr, "howl fleet: warning: {} {}: {}\n", file.option, file.path, w);
  inputs.remoteTemplate = std::make_shared<const sim::RemoteTemplate>(std::move(*reading.result));
  inputs.appVersion = HOWL_VERSION;
}

// The population document, or exit 1 with its findings (path and line each), or 2 when unreadable.
fleet::Population ReadPopulationFile(const std::string& path, int& exitCode,
                                     const std::string& option = "--population") {
  if (path.empty()) return {};
  std::ifstream probe(path, std::ios::binary);
  if (!probe) {
    throw std::invalid_argument(option + ": cannot read " + path);
  }
  const fleet::PopulationReading reading =
      fleet::ReadPopulation(ReadWhole(option, path, fleet::kMaxPopulationBytes));
  for (const auto& f : reading.findings)
    fmt::print(stderr, "{}:{}: {}: {}{}{}\n", path, f.line, f.error ? "error" : "warning", f.path,
               f.path.empty() ? "" : ": ", f.message);
  if (!reading.population) {
    exitCode = 1;
    throw std::invalid_argument(
        fmt::format("{} {}: {} error(s), no fleet run", option, path, reading.errors()));
  }
  return *reading.population;
}

std::string DaysText(int days) {
  return fleet::Counted(static_cast<std::uint64_t>(days), "day");
}

// Players done, rate and time left: one redrawn line on a terminal, a line per tenth otherwise.
class ProgressLine {
 public:
  ProgressLine(std::uint64_t total, bool quiet) : total_(total), quiet_(quiet), tty_(isatty(2) != 0) {}
  void Update(std::uint64_t done) {
    if (quiet_) return;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
    const double rate = seconds > 0 ? static_cast<double>(done) / seconds : 0;
    const double left = rate > 0 ? static_cast<double>(total_ - done) / rate : 0;
    const std::string line =
        fmt::format("players {}/{}  {:.1f}/s  {:.0f} s left", done, total_, rate, std::ceil(left));
    if (tty_) {
      fmt::print(stderr, "\r{:<60}", line);
      if (done == total_) fmt::print(stderr, "\n");
    } else if (done * 10 / total_ != shown_ * 10 / total_ || done == total_) {
      fmt::print(stderr, "{}\n", line);
    }
    shown_ = done;
  }
  // Ends the redrawn line of a run stopped before its end.
  void Stop() {
    if (!quiet_ && tty_ && shown_ != total_) fmt::print(stderr, "\n");
  }

 private:
  std::uint64_t total_;
  bool quiet_, tty_;
  std::uint64_t shown_ = 0;
  std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
};

// `--export-events DIR`: the player's analytics events of every session, in DIR/player-N.ndjson.
void ExportPlayerEvents(const FleetOptions& o, const fleet::Population& population,
                        const fleet::PlayerRow& row, const fleet::GameSession& sessions) {
  if (o.exportEvents.empty()) return;
  const std::string& tier = population.tiers.at(static_cast<std::size_t>(row.tier)).name;
  PlayerExport(o.seed, row.index, tier, sessions.events())
      .Write(std::filesystem::path(o.exportEvents) / fmt::format("player-{}.ndjson", row.index));
}

// One player's life session by session, with the same draws it has in the whole fleet.
int ShowOnePlayer(const FleetOptions& o, const fleet::FleetSettings& settings,
                  const fleet::Population& population, fleet::WorldInputs& inputs) {
  if (o.player >= 0 && static_cast<std::uint64_t>(o.player) >= o.players)
    throw std::invalid_argument(
        fmt::format("--player {} is not among the {} players (0 to {})", o.player, o.players, o.players - 1));
  const std::uint64_t index = o.player >= 0 ? static_cast<std::uint64_t>(o.player) : 0;
  inputs.detail = true;
  const auto trace = OpenFleetTrace(o.trace, index, o.seed, o.frameRate);
  inputs.trace = trace.get();
  fleet::GameSession sessions(inputs);
  fleet::LifeDetail detail(sessions);
  fleet::Life life(population, settings, index);
  const fleet::PlayerRow row = life.Live(detail);
  ExportPlayerEvents(o, population, row, sessions);
  fmt::print("{}{}", fleet::LifeDetail::Describe(index, life.traits(), population), detail.text());
  std::int64_t revenue = 0;
  for (const auto& s : row.sessions) revenue += s.Revenue();
  fmt::print("{} over {}, revenue ${:.4f}\n", fleet::Counted(row.sessions.size(), "session"),
             DaysText(o.days), static_cast<double>(revenue) / 1e6);
  if (trace) {
    trace->Close();
    fmt::print("trace {} ({:.1f} MB), for howl view\n", o.trace, static_cast<double>(trace->bytes()) / 1e6);
  }
  return 0;
}

// What the worlds are given apart from the population: the ad configuration, the remote values and
// the networks' profile, each read from its file when one is named. An ad configuration the SDK
// refuses is warned of once for each option that names it (`warnedAds`: the options warned of).
fleet::WorldInputs ReadWorldInputs(const FleetOptions& o, const NamedFile& ads, const NamedFile& remote,
                                   const NamedFile& profile, std::set<std::string>& warnedAds) {
  fleet::WorldInputs inputs;
  inputs.frameRate = o.frameRate;
  inputs.profile = fleet::DefaultEconomics();
  if (!profile.path.empty()) {
    std::string error;
    auto read = sim::SimProfile::FromFile(profile.path, &error);
    if (!read) throw std::invalid_argument(profile.option + " " + profile.path + ": " + error);
    inputs.profile = *read;
  }
  if (!ads.path.empty()) {
    inputs.adsConfig = ReadWhole(ads.option, ads.path, quintara::kMaxAdConfigBytes);
    if (warnedAds.insert(ads.option).second)
      WarnAboutAdsConfig("howl fleet", ads.option, ads.path, *inputs.adsConfig);
  }
  if (!remote.path.empty()) ReadRemote(remote, inputs);
  return inputs;
}

// An arm: what its setup names, the fleet's own options for the rest.
fleet::Arm ReadArm(const FleetOptions& o, const fleet::ArmSetup& setup, int& exitCode,
                   std::set<std::string>& warnedAds) {
  auto pick = [&](const std::optional<std::string>& part, const char* key, const std::string& fleetPath,
                  const char* fleetOption) {
    return part ? NamedFile{*part, fmt::format("--arm {} {}", setup.name, key)}
                : NamedFile{fleetPath, fleetOption};
  };
  const NamedFile population = pick(setup.population, "population", o.population, "--population");
  fleet::Arm arm;
  arm.setup = setup;
  arm.population = ReadPopulationFile(population.path, exitCode, population.option);
  arm.inputs = ReadWorldInputs(o, pick(setup.ads, "ads", o.adsConfig, "--ads-config"),
                               pick(setup.remote, "remote", o.remote, "--remote"),
                               pick(setup.profile, "profile", o.simProfile, "--sim-profile"), warnedAds);
  return arm;
}

// Where the results of a whole fleet go besides the terminal.
struct FleetOutputs {
  std::string json, csv, report, commandLine;
  // The work line on the standard error (none when quiet): "howl fleet" with the CPU-seconds of this
  // process and of the other ranks that played, or "howl fleet merge" with the merge's own.
  std::string command = "howl fleet";
  double otherRanksCpuSeconds = 0;
  bool quiet = true;
  std::vector<std::pair<std::string, std::string>> configuration = {};  // for the report's header
};

// The CPU time this process has taken, every thread.
double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// What the run played (every arm's players) and what it cost, on the standard error: CPU time differs
// from run to run, so it stays out of the results, which are the same bytes however the run was split.
void ShowWork(const FleetOutputs& out, const std::vector<fleet::FleetFigures>& fleets) {
  if (out.quiet) return;
  const double cpu = ProcessCpuSeconds() + out.otherRanksCpuSeconds;
  std::int64_t days = 0, sessions = 0;
  for (const fleet::FleetFigures& f : fleets) {
    days += f.activePlayerDays;
    sessions += f.sessions;
  }
  if (out.command != "howl fleet") {
    fmt::print(stderr, "{}: {} active player-days, {} sessions; merged in {:.1f} CPU-seconds\n", out.command,
               days, sessions, cpu);
    return;
  }
  const std::string perDay =
      days > 0 ? fmt::format(", {:.4f} CPU-s per active player-day", cpu / static_cast<double>(days)) : "";
  fmt::print(stderr, "{}: {} active player-days, {} sessions in {:.1f} CPU-seconds{}\n", out.command, days,
             sessions, cpu, perDay);
}

// What the results need of the run's documents besides the rows: the population, whose tiers name
// the players' tiers, and the remote template, whose conditions split the players into variants.
struct ResultDocuments {
  fleet::Population population;
  fleet::WorldInputs inputs;  // `remoteTemplate` set when --remote was a template
  std::string remote;         // the --remote path as given
};

// A template fleet: its players split by the conditions that decided their values, each variant
// against the reference as a live test of the template would see it (Welch intervals).
int ShowVariants(const fleet::Aggregate& all, const fleet::FleetFigures& whole, const ResultDocuments& docs,
                 const FleetOutputs& out) {
  fleet::WorldInputs inputs = docs.inputs;
  inputs.population = &docs.population;
  const fleet::VariantSplit split = fleet::SplitByVariant(all, inputs, whole.settings.seed);
  fleet::VariantsFigures variants = fleet::CompareVariants(split, whole.settings);
  for (fleet::FleetFigures& variant : variants.fleets) variant.configuration = whole.configuration;
  const nlohmann::ordered_json variantsJson = fleet::VariantsJson(variants, docs.remote);
  const bool compared = !variants.comparisons.empty();
  if (!out.json.empty()) {
    nlohmann::ordered_json doc = fleet::FiguresJson(whole);
    doc["variants"] = variantsJson;
    fleet::WriteWhole(out.json, fleet::WithPlayersText(doc, fleet::PlayersJson(all, docs.population,
                                                                               whole.settings.seed, &split)) +
                                    "\n");
  }
  if (!out.csv.empty()) {
    fleet::WriteFiguresCsv(whole, out.csv);
    fleet::WriteVariantsCsv(variants, out.csv);
  }
  fmt::print("{}", compared ? fleet::VariantsText(variants, docs.remote) : fleet::FiguresText(whole));
  ShowWork(out, {whole});
  if (!out.report.empty())
    report::WriteFleetReport(out.report, compared ? variantsJson : fleet::FiguresJson(whole), out.commandLine,
                             out.configuration);
  return whole.experience.rewardsLost == 0 ? 0 : 1;
}

// The arms of `--arm`, read and checked, the control first.
std::vector<fleet::Arm> ReadArms(const FleetOptions& o, int& exitCode) {
  if (o.player >= 0 || o.detail)
    throw std::invalid_argument("--arm compares whole fleets; --detail and --player show one configuration");
  std::vector<fleet::ArmSetup> setups;
  for (const std::string& text : o.arms) setups.push_back(fleet::ParseArmSetup(text));
  fleet::CheckArmSetups(setups);
  std::vector<fleet::Arm> arms;
  std::set<std::string> warnedAds;
  for (const fleet::ArmSetup& setup : setups) arms.push_back(ReadArm(o, setup, exitCode, warnedAds));
  return arms;
}

// The arms' comparison on the terminal and in the files asked for; 1 when any arm lost a reward.
int ShowArms(const fleet::RunRecord& run, const std::vector<fleet::ArmRows>& arms,
             const ResultDocuments& docs, const FleetOutputs& out) {
  std::vector<fleet::ArmSetup> setups;
  std::vector<fleet::Aggregate> rows;
  for (std::size_t a = 0; a < arms.size(); ++a) {
    setups.push_back(fleet::ParseArmSetup(run.arms[a]));
    rows.push_back(arms[a].rows);
  }
  fleet::ArmsFigures figures = fleet::CompareArms(setups, rows, run.settings);
  for (std::size_t a = 0; a < setups.size(); ++a)
    figures.fleets[a].configuration = fleet::ConfigurationOf(run, setups[a].name);
  if (!out.json.empty())
    fleet::WriteWhole(out.json, fleet::WithPlayersText(
                                    fleet::ArmsJson(figures),
                                    fleet::PlayersJson(rows.front(), docs.population, run.settings.seed)) +
                                    "\n");
  if (!out.csv.empty()) fleet::WriteArmsCsv(figures, out.csv);
  fmt::print("{}", fleet::ArmsText(figures));
  ShowWork(out, figures.fleets);
  if (!out.report.empty())
    report::WriteFleetReport(out.report, fleet::ArmsJson(figures), out.commandLine, out.configuration);
  for (const fleet::FleetFigures& arm : figures.fleets)
    if (arm.experience.rewardsLost != 0) return 1;
  return 0;
}

// The documents each arm (or the fleet) played with, each with its digest, for the report's header.
std::vector<std::pair<std::string, std::string>> ConfigurationLines(const fleet::RunRecord& run) {
  if (run.arms.empty()) return {{"configuration", fleet::ConfigurationText(fleet::ConfigurationOf(run))}};
  std::vector<std::pair<std::string, std::string>> lines;
  for (const std::string& text : run.arms) {
    const std::string arm = fleet::ParseArmSetup(text).name;
    lines.emplace_back("configuration of " + arm, fleet::ConfigurationText(fleet::ConfigurationOf(run, arm)));
  }
  return lines;
}

// The results of a whole fleet on the terminal and in the files asked for, from its rows, whether it
// was played in one process, over MPI ranks or merged from parts, so that all give the same bytes.
// The exit code is 1 when a reward was lost.
int ShowFigures(const fleet::RunRecord& run, const std::vector<fleet::ArmRows>& arms,
                const ResultDocuments& docs, const FleetOutputs& given) {
  FleetOutputs out = given;
  out.configuration = ConfigurationLines(run);
  if (!run.arms.empty()) return ShowArms(run, arms, docs, out);
  fleet::FleetFigures figures = arms.front().rows.Finalize(run.settings);
  figures.configuration = fleet::ConfigurationOf(run);
  if (docs.inputs.remoteTemplate) return ShowVariants(arms.front().rows, figures, docs, out);
  if (!out.json.empty())
    fleet::WriteWhole(out.json, fleet::WithPlayersText(fleet::FiguresJson(figures),
                                                       fleet::PlayersJson(arms.front().rows, docs.population,
                                                                          run.settings.seed)) +
                                    "\n");
  if (!out.csv.empty()) fleet::WriteFiguresCsv(figures, out.csv);
  fmt::print("{}", fleet::FiguresText(figures));
  ShowWork(out, {figures});
  if (!out.report.empty())
    report::WriteFleetReport(out.report, fleet::FiguresJson(figures), out.commandLine, out.configuration);
  return figures.experience.rewardsLost == 0 ? 0 : 1;
}

// The same, with the files put in place together: when one cannot be written, none is.
int ShowResults(const fleet::RunRecord& run, const std::vector<fleet::ArmRows>& arms,
                const ResultDocuments& docs, const FleetOutputs& out) {
  engine::WholeFileBatch outputs;
  const int code = ShowFigures(run, arms, docs, out);
  outputs.Commit();
  return code;
}

// Everything the results depend on, as a part file records it: the settings and each document read,
// with a digest of its bytes.
fleet::RunRecord RecordOf(const FleetOptions& o, const fleet::FleetSettings& settings) {
  fleet::RunRecord run{settings, o.frameRate, {}, {}};
  const std::pair<const char*, const std::string*> documents[] = {{"--population", &o.population},
                                                                  {"--ads-config", &o.adsConfig},
                                                                  {"--remote", &o.remote},
                                                                  {"--sim-profile", &o.simProfile}};
  for (const auto& [option, path] : documents)
    if (!path->empty()) run.inputs.push_back({option, *path, fleet::ContentDigest(ReadWhole(option, *path))});
  run.arms = o.arms;
  for (const std::string& text : o.arms) {
    const fleet::ArmSetup setup = fleet::ParseArmSetup(text);
    const std::pair<const char*, const std::optional<std::string>*> parts[] = {
        {"population", &setup.population},
        {"ads", &setup.ads},
        {"remote", &setup.remote},
        {"profile", &setup.profile}};
    for (const auto& [key, path] : parts)
      if (*path) {
        const std::string option = fmt::format("--arm {} {}", setup.name, key);
        run.inputs.push_back({option, **path, fleet::ContentDigest(ReadWhole(option, **path))});
      }
  }
  return run;
}

// The player's store in its own data folder, written as the folder's one writer.
void KeepStore(const FleetOptions& o, std::uint64_t player, const fleet::GameSession& sessions) {
  const std::filesystem::path folder = std::filesystem::path(o.keepStores) / fmt::format("player-{}", player);
  const DataFolderLock lock = DataFolderLock::Acquire(folder, "howl fleet --keep-stores");
  sessions.WriteStore(folder);
}

// Stores kept by an earlier fleet are not replaced unless asked: they may be what is being studied.
void CheckKeptStores(const FleetOptions& o) {
  if (o.keepStores.empty() || o.overwrite) return;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(o.keepStores, ec), end; !ec && it != end; it.increment(ec)) {
    const std::filesystem::path store = it->path() / engine::PlayerPrefs::kFileName;
    if (it->path().filename().string().starts_with("player-") && std::filesystem::exists(store))
      throw std::invalid_argument("--keep-stores " + o.keepStores + " already holds players' stores (" +
                                  store.string() + "); give --overwrite to replace them, or another folder");
  }
}

// The players of `work`'s block in every arm, on `workers` threads, the longest expected lives first;
// after Ctrl-C, those of them that were played.
std::vector<fleet::ArmRows> PlayBlock(const FleetOptions& o, const fleet::FleetSettings& settings,
                                      const fleet::Population& population, const fleet::WorldInputs& inputs,
                                      const fleet::Arms* compared, const fleet::ExpectedWork& work,
                                      int workers, ProgressLine& progress) {
  const fleet::PlayerBlock& block = work.block();
  if (compared) {
    std::vector<fleet::Aggregate> rows = compared->Run(
        workers, block.first, block.count, [&](std::uint64_t done) { progress.Update(done); },
        work.LongestFirst(), &Interruption::requested());
    std::vector<fleet::ArmRows> arms;
    for (std::size_t a = 0; a < rows.size(); ++a)
      arms.push_back({compared->arms()[a].setup.name, std::move(rows[a])});
    return arms;
  }
  std::vector<fleet::ArmRows> arms(1);
  const fleet::Workers pool(workers, work.LongestFirst(), &Interruption::requested());
  arms[0].rows = pool.Run(
      block.first, block.count,
      [&](std::uint64_t player) {
        fleet::GameSession sessions(inputs);
        fleet::PlayerRow row = fleet::Life(population, settings, player).Live(sessions);
        ExportPlayerEvents(o, population, row, sessions);
        if (!o.keepStores.empty()) KeepStore(o, player, sessions);
        return row;
      },
      [&](std::uint64_t done) { progress.Update(done); });
  return arms;
}

std::string PlayersText(const fleet::PlayerBlock& block) {
  return block.count == 0 ? "no players"
                          : fmt::format("players {} to {}", block.first, block.first + block.count - 1);
}

// The options of a shard against the rest.
void CheckShardOptions(const FleetOptions& o) {
  if (o.shard.empty() && o.out.empty()) return;
  if (o.out.empty()) throw std::invalid_argument("--shard I/N writes its part to --out FILE; give one");
  if (!o.json.empty() || !o.csv.empty() || !o.report.empty())
    throw std::invalid_argument(
        "--out writes a part of the fleet; --json, --csv and --report go to howl fleet merge");
  if (o.detail || o.player >= 0)
    throw std::invalid_argument("--detail and --player show one player; no part");
}

// Rank 0's end of the run: every rank's rows put together in player order, then the part written or
// the results shown; or, when any rank failed, which ones and why, and no output at all.
int FinishFleet(const FleetOptions& o, const fleet::Shard& shard, fleet::Part own,
                const std::vector<fleet::Ranks::Outcome>& outcomes, const ResultDocuments& docs) {
  const int ranks = static_cast<int>(outcomes.size());
  int failed = 0, exitCode = 0;
  for (int r = 0; r < ranks; ++r) {
    const auto& outcome = outcomes[static_cast<std::size_t>(r)];
    if (outcome.exitCode == 0) continue;
    if (ranks == 1)
      fmt::print(stderr, "howl fleet: {}\n", outcome.text);
    else
      fmt::print(stderr, "howl fleet: rank {} of {} failed: {}\n", r, ranks, outcome.text);
    if (failed++ == 0) exitCode = outcome.exitCode;
  }
  if (failed > 0) {
    if (ranks > 1)
      fmt::print(stderr, "howl fleet: {} of {} ranks failed; no output written\n", failed, ranks);
    return exitCode;
  }
  std::vector<fleet::NamedPart> parts;
  const fleet::RunRecord run = own.run;
  const int firstShard = own.shard.index;
  parts.push_back({"rank 0", std::move(own)});
  for (int r = 1; r < ranks; ++r) {
    fleet::PartReading reading = fleet::ReadPart(outcomes[static_cast<std::size_t>(r)].text);
    if (!reading.part)
      throw std::runtime_error(fmt::format("rank {} sent rows that do not read: {}", r, reading.error));
    parts.push_back({fmt::format("rank {}", r), std::move(*reading.part)});
  }
  fleet::MergedParts merged = fleet::MergeShards(std::move(parts), firstShard, firstShard + ranks - 1);
  if (o.out.empty()) {
    // The other ranks' CPU time as they sent their rows.
    double others = 0;
    for (std::size_t r = 1; r < outcomes.size(); ++r)
      others += static_cast<double>(outcomes[r].cpuMicros) / 1e6;
    return ShowResults(run, merged.arms, docs,
                       {o.json, o.csv, o.report, o.commandLine, "howl fleet", others, o.quiet});
  }
  const fleet::Part part{run, merged.commit, shard, merged.block, std::move(merged.arms)};
  fleet::WriteWhole(o.out, fleet::PartText(part));
  fmt::print("{}: shard {} of {}, {} of {}\n", o.out, shard.index, shard.count, PlayersText(part.block),
             run.settings.players);
  return 0;
}

// What a fleet stopped by Ctrl-C played, and the files it did not write.
std::string StoppedText(const FleetOptions& o, const fleet::Part& part) {
  std::string unwritten;
  const std::pair<const char*, const std::string*> files[] = {
      {"--json", &o.json}, {"--csv", &o.csv}, {"--report", &o.report}, {"--out", &o.out}};
  for (const auto& [option, path] : files)
    if (!path->empty()) unwritten += (unwritten.empty() ? "" : ", ") + std::string(option);
  return fmt::format("stopped by Ctrl-C after {} of {} players{}", part.arms.front().rows.rows().size(),
                     part.block.count, unwritten.empty() ? "" : "; not written: " + unwritten);
}

// A fleet of one process stopped by Ctrl-C: the figures of the players played so far on the
// terminal, and no file.
int ShowStopped(const std::string& stopped, const fleet::Part& part, const ResultDocuments& docs) {
  fmt::print(stderr, "howl fleet: {}\n", stopped);
  if (part.arms.front().rows.rows().empty()) return Interruption::kExitCode;
  fleet::RunRecord run = part.run;
  run.settings.players = part.arms.front().rows.rows().size();
  fmt::print("The players played before Ctrl-C:\n");
  (void)ShowResults(run, part.arms, docs, {});
  return Interruption::kExitCode;
}

// Each player's expected work in this run: over every arm when arms are compared.
fleet::ExpectedWork FleetWork(const fleet::FleetSettings& settings, const fleet::Population& population,
                              const fleet::Arms* compared) {
  const auto estimate = [&](std::uint64_t player) {
    return compared ? compared->ExpectedWorkMs(player)
                    : static_cast<double>(fleet::Life(population, settings, player).ExpectedWorkMs());
  };
  constexpr std::size_t kCostPerDay = 64;  // a few keyed draws per day of a life, against InParallel's units
  return {{0, settings.players}, estimate, static_cast<std::size_t>(settings.days) * kCostPerDay};
}

// Plays this process's share of the fleet: the shard asked for (the whole fleet by default), split
// again over the MPI ranks when mpirun started this process. Every rank ends with rank 0's exit code.
int PlayFleet(const FleetOptions& o, const fleet::FleetSettings& settings,
              const fleet::Population& population, const fleet::WorldInputs& inputs,
              const fleet::Arms* compared = nullptr) {
  CheckShardOptions(o);
  CheckKeptStores(o);
  const fleet::Shard shard = o.shard.empty() ? fleet::Shard{} : fleet::ParseShard(o.shard);
  const fleet::RunRecord run = RecordOf(o, settings);
  const std::unique_ptr<fleet::Ranks> ranks = fleet::Ranks::Start();
  // Shard I is the I-th of N blocks of about equal expected work; rank r plays the (r + 1)-th of R such
  // blocks of it, recorded as shard (I - 1) R + r + 1 of N R.
  const int size = ranks->size();
  const fleet::Shard mine{(shard.index - 1) * size + ranks->rank() + 1, shard.count * size};
  const fleet::ExpectedWork fleetWork = FleetWork(settings, population, compared);
  const fleet::PlayerBlock shardBlock = fleetWork.Part(shard);
  const fleet::ExpectedWork shardWork = fleetWork.Within(shardBlock);
  const fleet::PlayerBlock block = shardWork.Part({ranks->rank() + 1, size});
  const int workers = o.workers > 0 ? o.workers : ranks->DefaultWorkers();
  const bool lead = ranks->rank() == 0;
  if (lead && !o.quiet) {
    const std::string what =
        o.shard.empty() ? fmt::format("{}{}", fleet::Counted(o.players, "player"),
                                      compared ? fmt::format(" in {} arms", compared->arms().size()) : "")
                        : fmt::format("shard {} of {} ({} of {})", shard.index, shard.count,
                                      PlayersText(shardBlock), o.players);
    const std::string where = size > 1
                                  ? fmt::format("{} ranks of {}", size,
                                                fleet::Counted(static_cast<std::uint64_t>(workers), "worker"))
                                  : fleet::Counted(static_cast<std::uint64_t>(workers), "worker");
    fmt::print(stderr, "howl fleet: {} over {} on {}, seed {}\n", what, DaysText(o.days), where, o.seed);
    const std::uint64_t arms = compared ? compared->arms().size() : 1;
    fmt::print(stderr, "howl fleet: {}; Ctrl-C stops it and shows the players played so far\n",
               FleetEstimate(block.count * arms, o.days,
                             std::min<std::uint64_t>(block.count, static_cast<std::uint64_t>(workers))));
    if (const std::string note = fleet::CohortReachNote(settings); !note.empty())
      fmt::print(stderr, "howl fleet: note: {}\n", note);
    if (size > 1 && o.workers == 0 && workers == 1 && fleet::Workers::Cores() > size)
      fmt::print(stderr,
                 "howl fleet: note: mpirun bound each rank to one core; mpirun --bind-to none, or --map-by "
                 "slot:PE=N for N cores a rank, lets each rank play on threads\n");
  }
  fleet::Part part{run, std::string(report::BuildCommit()), mine, block, {}};
  fleet::Ranks::Outcome outcome;
  const Interruption interruption;
  try {
    if (shard.count * size > fleet::kMaxShards)
      throw std::invalid_argument(fmt::format("{} shards of {} ranks each are more blocks than {}",
                                              shard.count, size, fleet::kMaxShards));
    ProgressLine progress(block.count, o.quiet || !lead);
    part.arms =
        PlayBlock(o, settings, population, inputs, compared, shardWork.Within(block), workers, progress);
    if (Interruption::requested() && part.arms.front().rows.rows().size() < block.count) {
      progress.Stop();
      outcome = {Interruption::kExitCode, StoppedText(o, part)};
    } else if (!lead) {
      outcome.text = fleet::PartText(part);
    }
  } catch (const std::exception& e) {
    outcome = {2, e.what()};
  }
  outcome.cpuMicros = static_cast<std::int64_t>(ProcessCpuSeconds() * 1e6);
  const std::vector<fleet::Ranks::Outcome> outcomes = ranks->Gather(outcome);
  int exitCode = 0;
  if (lead) {
    try {
      const ResultDocuments docs{population, inputs, compared ? std::string() : o.remote};
      exitCode = size == 1 && outcome.exitCode == Interruption::kExitCode
                     ? ShowStopped(outcome.text, part, docs)
                     : FinishFleet(o, shard, std::move(part), outcomes, docs);
    } catch (const std::exception& e) {
      fmt::print(stderr, "howl fleet: {}\n", e.what());
      exitCode = 2;
    }
  }
  return ranks->Share(exitCode);
}

// The folders of the outputs asked for, made before the first player plays.
void MakeOutputFolders(const FleetOptions& o) {
  MakeFolderOf("--json", o.json);
  MakeFolder("--csv", o.csv);
  MakeFolderOf("--report", o.report);
  MakeFolderOf("--trace", o.trace);
  MakeFolderOf("--out", o.out);
  MakeFolder("--export-events", o.exportEvents);
}

// Runs the fleet; `exitCode` says what a failure thrown from here means (1: a document with errors).
int RunFleet(const FleetOptions& o, int& exitCode) {
  if (o.installsOver > o.days)
    throw std::invalid_argument(fmt::format(
        "--installs-over {:g} is longer than the run (--days {}): players would install after its end",
        o.installsOver, o.days));
  if (!o.arms.empty()) {
    const fleet::FleetSettings settings{o.players, o.days, o.seed, o.installsOver};
    const fleet::Arms compared(ReadArms(o, exitCode), settings);
    MakeOutputFolders(o);
    return PlayFleet(o, settings, compared.arms().front().population, compared.arms().front().inputs,
                     &compared);
  }
  const fleet::Population population = ReadPopulationFile(o.population, exitCode);
  std::set<std::string> warnedAds;
  fleet::WorldInputs inputs = ReadWorldInputs(o, {o.adsConfig, "--ads-config"}, {o.remote, "--remote"},
                                              {o.simProfile, "--sim-profile"}, warnedAds);
  inputs.population = &population;
  inputs.keepEvents = !o.exportEvents.empty();
  const fleet::FleetSettings settings{o.players, o.days, o.seed, o.installsOver};
  if (!o.trace.empty() && o.player < 0 && !o.detail)
    throw std::invalid_argument("--trace records one player: give --player N");
  MakeOutputFolders(o);
  if ((o.player >= 0 || o.detail) && o.shard.empty() && o.out.empty())
    return ShowOnePlayer(o, settings, population, inputs);
  return PlayFleet(o, settings, population, inputs);
}

// The documents a merged run's results read again: the population (of the control, with arms) and the
// remote template, from the paths the parts recorded. A file that changed since is refused.
ResultDocuments DocumentsOf(const fleet::RunRecord& run) {
  const std::string control = run.arms.empty()
                                  ? std::string()
                                  : "--arm " + fleet::ParseArmSetup(run.arms.front()).name + " population";
  const fleet::RunInput* population = nullptr;
  const fleet::RunInput* remote = nullptr;
  for (const fleet::RunInput& input : run.inputs) {
    if ((input.option == "--population" && !population) || input.option == control) population = &input;
    if (input.option == "--remote" && run.arms.empty()) remote = &input;
  }
  auto unchanged = [](const fleet::RunInput& input) {
    if (fleet::ContentDigest(ReadWhole(input.option, input.path)) != input.digest)
      throw std::invalid_argument(input.option + " " + input.path +
                                  " has changed since the parts were played");
  };
  ResultDocuments docs;
  int exitCode = 2;
  if (population) {
    unchanged(*population);
    docs.population = ReadPopulationFile(population->path, exitCode, population->option);
  }
  if (remote) {
    unchanged(*remote);
    ReadRemote({remote->path, remote->option}, docs.inputs);
    docs.remote = remote->path;
  }
  return docs;
}

// Puts the parts of a fleet back together and shows the results the whole fleet would have.
int RunMerge(const MergeOptions& m) {
  const std::vector<std::filesystem::path> paths(m.parts.begin(), m.parts.end());
  const int workers = m.workers > 0 ? m.workers : fleet::Workers::Cores();
  MakeFolderOf("--json", m.json);
  MakeFolder("--csv", m.csv);
  MakeFolderOf("--report", m.report);
  fleet::MergedParts merged = fleet::MergeParts(fleet::ReadPartFiles(paths, workers));
  if (!m.quiet) {
    fmt::print(stderr, "howl fleet merge: {}, {} over {}, seed {}\n", fleet::Counted(paths.size(), "part"),
               fleet::Counted(merged.run.settings.players, "player"), DaysText(merged.run.settings.days),
               merged.run.settings.seed);
    if (merged.commit != report::BuildCommit())
      fmt::print(stderr, "howl fleet merge: warning: the parts were played by build {}, this is build {}\n",
                 merged.commit, report::BuildCommit());
  }
  return ShowResults(merged.run, merged.arms, DocumentsOf(merged.run),
                     {m.json, m.csv, m.report, m.commandLine, "howl fleet merge", 0, m.quiet});
}

// `howl fleet merge PART...`: its options, and the run.
CLI::App* AddMergeCommand(CLI::App& fleet, int& exitCode) {
  auto m = std::make_shared<MergeOptions>();
  auto* merge = fleet.add_subcommand(
      "merge", "Put the part files of a sharded fleet together: the results the whole fleet would have");
  merge->add_option("parts", m->parts, "The part files (--out of each howl fleet --shard I/N)")->required();
  merge->add_option("--json", m->json, "Write every figure to this JSON file")->check(OutputFile());
  merge->add_option("--csv", m->csv, "Write one CSV file per table into this folder")->check(OutputFolder());
  merge
      ->add_option("--report", m->report,
                   "Write a self-contained HTML page of charts and tables (opens offline)")
      ->check(OutputFile());
  merge->add_option("--workers", m->workers, "Threads reading the part files (default: all cores)")
      ->check(CLI::Range(1, 1024));
  merge->add_flag("--quiet", m->quiet, "No status lines");
  merge->callback([m, merge, &exitCode] {
    m->commandLine = CommandLine(*merge);
    RunCommandBody("fleet merge", exitCode, [&] { return RunMerge(*m); });
  });
  return merge;
}

// The options that split a fleet into shards.
void AddShardOptions(CLI::App& fleet, FleetOptions& o) {
  fleet.add_option("--shard", o.shard,
                   "Play only shard I of N (I/N: the I-th of N contiguous blocks of players) and write its "
                   "part to --out");
  fleet.add_option("--out", o.out, "Write the part file of this shard here (for howl fleet merge)")
      ->check(OutputFile());
}

}  // namespace

void AddFleetCommand(CLI::App& app, int& exitCode) {
  auto o = std::make_shared<FleetOptions>();
  auto* fleet =
      app.add_subcommand("fleet", "Simulate many players' lives on the real game and SDK, and report");
  fleet->footer(
      "What each figure counts, what it divides by and how its 95% interval is made: docs/figures.md in "
      "the source tree. --days N reaches cohort day N-2 (D7 needs --days 9, D30 --days 32).");
  fleet->add_option("--players", o->players, "Installs to simulate")
      ->check(WholeRange(1, 100000000))
      ->capture_default_str();
  fleet->add_option("--days", o->days, "Calendar days to simulate")
      ->check(WholeRange(1, 365))
      ->capture_default_str();
  fleet
      ->add_option("--installs-over", o->installsOver,
                   "Spread the installs over this many days (0: all on day 0; at most --days)")
      ->check(FiniteRange(0, 365));
  fleet->add_option("--workers", o->workers, "Worker threads (default: all cores)")
      ->check(WholeRange(1, 1024));
  fleet->add_option("--seed", o->seed, "Seed of the run; every player's draws are keyed by it")
      ->check(WholeRange(0, std::numeric_limits<std::uint64_t>::max()))
      ->capture_default_str();
  fleet->add_option("--frame-rate", o->frameRate, "Simulated frames per second of each session")
      ->check(FiniteRange(5, 240))
      ->capture_default_str();
  fleet->add_option("--population", o->population,
                    "Population document (JSON; default: the embedded population)");
  fleet
      ->add_option("--ads-config", o->adsConfig, "Ad configuration document shipped with the app (JSON file)")
      ->check(CLI::ExistingFile);
  fleet
      ->add_option(
          "--remote", o->remote,
          "Remote configuration: a template, resolved for each player (without --arm, the players are "
          "split into the template's variants and compared), or a JSON file of key to value")
      ->check(CLI::ExistingFile);
  fleet->add_option("--sim-profile", o->simProfile, "Behaviour of the simulated ad networks (JSON file)")
      ->check(CLI::ExistingFile);
  fleet->add_option("--json", o->json, "Write every figure to this JSON file")->check(OutputFile());
  fleet->add_option("--csv", o->csv, "Write one CSV file per table into this folder")->check(OutputFolder());
  fleet
      ->add_option(
          "--arm", o->arms,
          "Compare configurations on the same players: NAME=SETUP, two or more, the first the control; "
          "SETUP is ads=FILE,remote=FILE,profile=FILE,population=FILE, each optional")
      ->take_all();
  fleet
      ->add_option("--report", o->report,
                   "Write a self-contained HTML page of charts and tables (opens offline)")
      ->check(OutputFile());
  fleet->add_flag("--quiet", o->quiet, "No progress lines");
  fleet->add_option(
      "--keep-stores", o->keepStores,
      "Write each player's store to DIR/player-N/prefs.sqlite (for howl prefs list --data-dir)");
  fleet->add_flag("--overwrite", o->overwrite, "Let --keep-stores replace the stores already in DIR");
  fleet
      ->add_option("--export-events", o->exportEvents,
                   "Write each player's analytics events, from every session, to DIR/player-N.ndjson as "
                   "the analytics export to a data warehouse does (howl events --export)")
      ->check(OutputFolder());
  fleet->add_flag("--detail", o->detail,
                  "Print one player's life session by session (player 0 unless --player)");
  fleet
      ->add_option("--player", o->player,
                   "Only this player of the fleet (0 to players-1), with its fleet draws")
      ->check(CLI::NonNegativeNumber);
  AddTraceOption(*fleet, o->trace);
  AddShardOptions(*fleet, *o);
  const CLI::App* merge = AddMergeCommand(*fleet, exitCode);
  fleet->callback([o, fleet, merge, &exitCode] {
    if (merge->parsed()) return;
    o->commandLine = CommandLine(*fleet);
    RunCommandBody("fleet", exitCode, [&] { return RunFleet(*o, exitCode); });
  });
}

}  // namespace app
