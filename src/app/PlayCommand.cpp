#include <fmt/core.h>

#include <chrono>
#include <fstream>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <string>

#include "app/CommandBody.h"
#include "app/CommandLine.h"
#include "app/Commands.h"
#include "app/DataFolder.h"
#include "app/DataFolderLock.h"
#include "app/DecisionJson.h"
#include "app/FiniteRange.h"
#include "app/InstanceOptions.h"
#include "app/OutputPath.h"
#include "app/PlayConditions.h"
#include "app/PlayFrontDoor.h"
#include "app/PlayOutput.h"
#include "app/PlayPlan.h"
#include "app/PlayRemoteWarnings.h"
#include "app/PlayReport.h"
#include "app/PlayRun.h"
#include "app/PlayTrace.h"
#include "app/WholeRange.h"
#include "engine/GameObject.h"
#include "engine/Runner.h"
#include "engine/WholeFileBatch.h"
#include "game/ads/AdsManagerWrapper.h"
#include "platform/BoundedFile.h"
#include "platform/BoundedJson.h"
#include "quintara/core/Quintara.h"
#include "quintara/quality/QualityAdjuster.h"
#include "quintara/utils/AdConfig.h"
#include "quintara/utils/ShippedResources.h"
#include "report/PlayReport.h"
#include "report/PlayTimeline.h"
#include "scenes/Playthrough.h"
#include "scenes/QuintaraAdsBackend.h"
#include "serve/ServedPlay.h"
#include "serve/StopOnSignal.h"
#include "sim/Install.h"
#include "sim/RemoteTemplate.h"
#include "sim/SimProfile.h"

namespace app {

namespace {

constexpr int kChapters = 10;
constexpr double kMaxOpenWorldSeconds = 24 * 3600.0;  // a game day

struct PlayOptions {
  DataFolder folder;
  bool fresh = false;
  std::string chapters;
  double openWorldSeconds = 60;
  std::uint32_t seed = 1;
  double frameRate = 60;
  int lose = 0;
  std::string log = "none";
  std::string rewarded = "complete";
  std::string adsConfig, remote, simProfile;
  bool offline = false;
  std::string networkDrop, background;
  RunClockChoice clock;
  bool json = false;
  std::string installId;  // the install's randomization id; derived when empty
  InstanceOptions instance;
  std::string report, commandLine;  // the page to write, and the command for its header
  std::string trace;
  std::string serve;  // [ADDR:]PORT when a person plays in a browser
  bool serving = false;
  double speed = 1;
};

constexpr const char* kServeDefault = "127.0.0.1:8080";

// The page's address, printed and flushed at once (standard output may be a file someone reads).
void AnnounceServe(const serve::ServedPlay& served, const serve::ServeAddress& address, bool json) {
  if (!address.loopback())
    fmt::print(stderr,
               "howl play: warning: serving on {}, not this machine's loopback: anyone on that network with "
               "the address can play\n",
               address.host);
  fmt::print(json ? stderr : stdout, "  play it at {} (Ctrl-C ends the run)\n", served.Url());
  std::fflush(json ? stderr : stdout);
}

// The app instance the remote configuration service sees in this run, with the install's id.
sim::AppInstance RemoteInstance(const PlayOptions& options, const std::string& id) {
  return options.instance.Instance(id, HOWL_VERSION);
}

// "A-B" or "A", within the ten chapters.
std::vector<int> ParseChapters(const std::string& text) {
  if (text.empty()) return {};
  auto dash = text.find('-');
  auto number = [&](const std::string& part) {
    std::size_t used = 0;
    int n = -1;
    try {
      n = std::stoi(part, &used);
    } catch (const std::exception&) {
      used = 0;
    }
    if (used != part.size() || n < 1 || n > kChapters)
      throw std::invalid_argument("--chapters takes A-B with chapters 1 to 10, not \"" + text + "\"");
    return n;
  };
  int from = number(text.substr(0, dash));
  int to = dash == std::string::npos ? from : number(text.substr(dash + 1));
  if (to < from) throw std::invalid_argument("--chapters: " + text + " ends before it begins");
  std::vector<int> chapters;
  for (int c = from; c <= to; ++c) chapters.push_back(c);
  return chapters;
}

constexpr int kReminderDays = 7;

// "YYYY-MM-DD HH:MM" of a device-local instant.
std::string LocalText(engine::Clock::TimePoint t) {
  auto day = std::chrono::floor<std::chrono::days>(t);
  std::chrono::year_month_day ymd{day};
  std::chrono::hh_mm_ss hms{std::chrono::floor<std::chrono::minutes>(t - day)};
  return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}", static_cast<int>(ymd.year()),
                     static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                     hms.hours().count(), hms.minutes().count());
}

// The device services' part of the summary: the quality level the adjuster chose and the reminders
// the simulated notification service holds for the coming days.
void ReportDevice(const sim::Simulation& simulation, PlayReport& report) {
  const quintara::QualityAdjuster* adjuster = quintara::QualityAdjuster::Instance();
  if (adjuster && adjuster->getDeviceQuality() != quintara::DeviceQualityLevel::UnDefined)
    report.deviceQuality = quintara::ToString(adjuster->getDeviceQuality());
  else
    report.deviceQuality = std::string("not decided (") +
                           (adjuster ? "no adjustment ran" : "no quality adjuster in this run") + ")";
  report.reminderDays = kReminderDays;
  for (const auto& f : simulation.notifications->Upcoming(kReminderDays))
    report.reminders.push_back({LocalText(f.at), f.id, f.text});
}

// The SDK's part: the session, the revenue thresholds crossed and the conditions that happened.
void ReportSdk(const sim::Simulation& simulation, engine::Engine& engine, PlayReport& report, bool offline) {
  quintara::Quintara* sdk = quintara::Quintara::Instance();
  report.session = sdk ? sdk->SDKsessionNumber : 0;
  report.ltvEnd = engine.prefs().GetFloat("userLevelLTV", 0);
  for (const char* name :
       {"AdLTV_OneDay_Top50Percent", "AdLTV_OneDay_Top40Percent", "AdLTV_OneDay_Top30Percent",
        "AdLTV_OneDay_Top20Percent", "AdLTV_OneDay_Top10Percent"})
    if (!simulation.events->Of("firebase", name).empty()) report.thresholds.push_back(name);
  if (offline) report.conditions.push_back("offline from the start");
  if (engine::GameObject* o = engine.world().Find("PlayConditions"))
    if (auto* c = o->GetComponent<PlayConditions>())
      for (std::string& h : c->happened()) report.conditions.push_back(std::move(h));
}

// The file's text, up to one byte past `maxBytes` (its reader then says it is too large).
std::string ReadFile(const std::string& option, const std::string& path, std::size_t maxBytes) {
  std::string why;
  std::optional<std::string> text = platform::ReadUpTo(path, maxBytes, why);
  if (!text) throw std::invalid_argument(option + ": cannot read " + path + ": " + why);
  return std::move(*text);
}

// Whether the profile file, already read as a profile, names its own seed.
bool SetsSeed(const std::string& file) {
  const platform::BoundedJson doc = platform::ReadBoundedJson(
      ReadFile("--sim-profile", file, sim::kMaxProfileBytes), {sim::kMaxProfileBytes, 8});
  return doc.ok() && doc.value.is_object() && doc.value.contains("seed");
}

// The simulated networks: the profile file or the defaults, seeded by --seed unless the file sets
// its own seed; with --rewarded close every rewarded format is closed before its end.
sim::SimProfile Profile(const PlayOptions& options) {
  sim::SimProfile profile;
  if (!options.simProfile.empty()) {
    std::string error;
    auto read = sim::SimProfile::FromFile(options.simProfile, &error);
    if (!read) throw std::invalid_argument("--sim-profile " + options.simProfile + ": " + error);
    profile = *read;
    if (!SetsSeed(options.simProfile)) profile.seed = options.seed;
  } else {
    profile.seed = options.seed;
  }
  if (options.rewarded == "close")
    for (sim::NetworkProfile* n : {&profile.admob, &profile.max})
      for (sim::FormatProfile* f : {&n->rewarded, &n->rewardedInterstitial}) {
        f->watch = 0;
        f->closeEarly = 1;
        f->tap = 0;
      }
  return profile;
}

// What the outside world does during the run: the shipped document, the remote values, and the
// connection and focus changes asked for.
void SetUpConditions(const PlayOptions& options, engine::Engine& engine, const sim::Simulation& simulation) {
  if (!options.remote.empty()) {
    // Read here so a refused file refuses the run before anything is recorded; read again for the
    // install once the run is settled (below, after PlayRun).
    std::string error =
        simulation.remoteConfig->LoadRemoteFile(options.remote, RemoteInstance(options, options.installId));
    if (!error.empty()) throw std::invalid_argument("--remote " + options.remote + ": " + error);
    WarnAboutRemoteKeys(options.remote, ReadFile("--remote", options.remote, sim::kMaxRemoteBytes));
  }
  if (options.offline)
    engine.application().SetInternetReachability(engine::NetworkReachability::NotReachable);
  if (options.networkDrop.empty() && options.background.empty()) return;
  engine::GameObject& object = engine.world().CreateGameObject("PlayConditions");
  engine.world().DontDestroyOnLoad(object);
  auto& conditions = object.AddComponent<PlayConditions>();
  if (!options.networkDrop.empty())
    conditions.networkDrop = Stretch::Parse("--network-drop", options.networkDrop);
  if (!options.background.empty()) conditions.background = Stretch::Parse("--background", options.background);
}

// The game's ad requests as the SDK's backend counted them.
void CountAdRequests(scenes::PlaySummary& summary) {
  game::AdsManagerWrapper* ads = game::AdsManagerWrapper::Instance.get();
  auto* backend = ads ? dynamic_cast<scenes::QuintaraAdsBackend*>(ads->backend()) : nullptr;
  if (!backend) return;
  summary.adRequests = backend->requests();
  summary.rewardedCompleted = backend->rewardsDelivered();
}

int Play(const PlayOptions& options) {
  if (options.rewarded != "complete" && options.rewarded != "close")
    throw std::invalid_argument("--rewarded must be complete or close");
  scenes::PlayRequest request;
  request.chapters = ParseChapters(options.chapters);
  request.loseChapter = options.lose;
  request.openWorldSeconds = options.openWorldSeconds;
  request.rewardedCompletes = options.rewarded == "complete";
  PlayLogSink::Show show = PlayLogSink::Parse(options.log);

  engine::Runner runner(options.seed);
  runner.SetFrameStep(1.0 / options.frameRate);
  engine::Engine& engine = runner.engine();
  engine.log().AddSink<PlayLogSink>(show);
  auto folder = options.folder.Resolve();
  const DataFolderLock lock = DataFolderLock::Acquire(folder, "howl play");
  engine.prefs().Open(folder);
  PlanRequest(request, engine.prefs(), options.fresh);
  WarnAboutRemoteTemplate(options.remote, options.instance.signals);
  if (!options.adsConfig.empty()) {
    std::string document = ReadFile("--ads-config", options.adsConfig, quintara::kMaxAdConfigBytes);
    WarnAboutAdsConfig(options.adsConfig, document);
    quintara::ReplaceShippedResource("AdsConfig", std::move(document));
  }
  const sim::Simulation simulation = sim::Install(engine, Profile(options));
  SetUpConditions(options, engine, simulation);
  MakeFolderOf("--report", options.report);
  MakeFolderOf("--trace", options.trace);
  PlayTrace trace(options.trace, runner, simulation, options.seed);
  std::unique_ptr<serve::ServedPlay> served;
  const serve::ServeAddress address =
      serve::ServeAddress::Parse(options.serve.empty() ? kServeDefault : options.serve);
  if (options.serving)
    served =
        std::make_unique<serve::ServedPlay>(runner, simulation, serve::ServeRequest{address, options.speed});
  // Last of the set-up, once nothing more can refuse the options: a refused run records nothing.
  PlayRun run(engine, options.fresh, options.clock, options.seed);
  *simulation.run = run.identity();
  const sim::AppInstance instance = RemoteInstance(options, run.InstanceId(options.installId));
  if (!options.remote.empty()) (void)simulation.remoteConfig->LoadRemoteFile(options.remote, instance);

  scenes::Playthrough playthrough(runner, request);
  if (!options.json && served) {
    fmt::print("howl play: a person plays in the browser, store {}\n", engine.prefs().path().string());
  } else if (!options.json) {
    fmt::print("howl play: chapters {} to {}{}, store {}\n", request.chapters.front(),
               request.chapters.back(),
               request.openWorldSeconds > 0
                   ? fmt::format(", then {:g} s in the open world", request.openWorldSeconds)
                   : "",
               engine.prefs().path().string());
  }
  if (!options.json) {
    fmt::print("  {}\n", run.Describe());
    fmt::print("  install {} ({}, {}, {})\n", instance.randomizationId, instance.platform, instance.country,
               instance.language);
  }
  PlayReport report;
  report.setup = {options.adsConfig, options.remote, options.simProfile, options.seed};
  if (!options.json) PrintSetup(report.setup);
  report.ltvStart = engine.prefs().GetFloat("userLevelLTV", 0);
  auto started = std::chrono::steady_clock::now();
  report::PlayTimeline timeline;
  if (served) {
    const serve::StopOnSignal interrupts;
    AnnounceServe(*served, address, options.json);
    report.play = served->Run(playthrough, [] { return serve::StopOnSignal::requested(); });
  } else {
    report.play = playthrough.Run([&](const scenes::Autopilot& pilot) {
      if (!options.json) PrintProgress(pilot, engine.time().time());
      timeline.Note(pilot.chapter(), pilot.objective(), engine.time().time());
    });
  }
  std::chrono::duration<double> wall = std::chrono::steady_clock::now() - started;
  simulation.decisions->Finish();
  engine::WholeFileBatch outputs;  // the trace and the report: both or neither
  trace.Finish(!options.json);
  quintara::Quintara* sdk = quintara::Quintara::Instance();
  run.End(sdk ? sdk->SDKsessionNumber : 0);
  CountAdRequests(report.play);
  report.wallSeconds = wall.count();
  report.deviceSeconds = engine.time().unscaledTime();
  report.decisions = simulation.decisions->decisions();
  ReportSdk(simulation, engine, report, options.offline);
  ReportDevice(simulation, report);
  if (options.json)
    fmt::print("{}\n", ReportJson(report).dump(2, ' ', false, nlohmann::json::error_handler_t::replace));
  else
    PrintReport(report);
  timeline.Finish(report.play.gameSeconds);
  if (!options.report.empty())
    report::WritePlayReport(options.report, ReportJson(report), DecisionsJson(report.decisions),
                            timeline.Json(), options.commandLine);
  outputs.Commit();
  return report.play.succeeded() ? 0 : 1;
}

}  // namespace

void AddPlayCommand(CLI::App& app, int& exitCode) {
  auto options = std::make_shared<PlayOptions>();
  auto* play =
      app.add_subcommand("play", "Play the game headless with the autopilot and print what happened");
  options->folder.AddOption(*play);
  play->add_flag("--fresh", options->fresh,
                 "Start as a new install: the saved progress starts empty; the old install's runs and events "
                 "stay in the data folder under its own id");
  AddRunClockOptions(*play, options->clock);
  play->add_option("--chapters", options->chapters, "Chapters to play, A-B (default: saved chapter to 10)");
  play->add_option("--open-world", options->openWorldSeconds,
                   "Game seconds in the open world after the story (0: none)")
      ->check(FiniteRange(0, kMaxOpenWorldSeconds))
      ->capture_default_str();
  play->add_option(
          "--seed", options->seed,
          "Seed of every random draw, the simulated networks' too (unless --sim-profile sets its own "
          "\"seed\")")
      ->check(WholeRange(0, std::numeric_limits<std::uint32_t>::max()))
      ->capture_default_str();
  play->add_option("--frame-rate", options->frameRate, "Simulated frames per second")
      ->check(FiniteRange(1, 1000))
      ->capture_default_str();
  play->add_option("--lose", options->lose, "Let the wolf be beaten once in this chapter (then replay it)")
      ->check(CLI::Range(1, kChapters));
  play->add_option("--log", options->log, "Log lines to print: game, sdk, all or none")
      ->capture_default_str();
  play->add_option(
          "--rewarded", options->rewarded,
          "Rewarded ads: complete (watched to the end) or close (closed early, no reward). AppLovin MAX "
          "hands out the reward when the ad closes, so a MAX reward arrives with the close")
      ->capture_default_str();
  play->add_option("--ads-config", options->adsConfig,
                   "Ad configuration document shipped with the app (JSON file)")
      ->check(CLI::ExistingFile);
  play->add_option(
          "--remote", options->remote,
          "Remote configuration: a template (as the console exports it) or a JSON file of key to value")
      ->check(CLI::ExistingFile);
  play->add_option("--install-id", options->installId,
                   "The install's randomization id for remote configuration (default: derived from --seed)");
  options->instance.AddOptions(*play);
  play->add_option("--sim-profile", options->simProfile, "Behaviour of the simulated ad networks (JSON file)")
      ->check(CLI::ExistingFile);
  play->add_flag("--offline", options->offline, "No internet connection from the start");
  play->add_option("--network-drop", options->networkDrop,
                   "Lose the internet connection at AT for FOR seconds (AT:FOR)");
  play->add_option("--background", options->background,
                   "Leave the app at AT and return FOR seconds later (AT:FOR)");
  play->add_flag("--json", options->json, "Print only the summary, as one JSON document");
  play->add_option("--report", options->report,
                   "Write a self-contained HTML page of the run: its timeline and summary (opens offline)")
      ->check(OutputFile());
  AddTraceOption(*play, options->trace);
  auto* serveOption =
      play->add_option(
              "--serve", options->serve,
              fmt::format("Let a person play in a browser instead of the autopilot: serve the game on "
                          "[ADDR:]PORT (default {}; port 0: any free one) and print the address to "
                          "open, with its one-time key. Ctrl-C ends the run",
                          kServeDefault))
          ->expected(0, 1)
          ->type_name("[ADDR:]PORT");
  play->add_option("--speed", options->speed,
                   "With --serve: run the clock this many times faster (for tests)")
      ->check(FiniteRange(0.01, 1000))
      ->capture_default_str()
      ->needs(serveOption);
  play->callback([options, play, serveOption, &exitCode] {
    options->serving = serveOption->count() > 0;
    options->commandLine = CommandLine(*play);
    RunCommandBody("play", exitCode, [&] { return Play(*options); });
  });
}

}  // namespace app
